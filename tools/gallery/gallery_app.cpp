// The program's stand-in main window, until the main page takes its place.
#include "gallery.h"

#include <QLabel>
#include <QMainWindow>

namespace {
const GalleryRegistration main_window({QStringLiteral("main_window"),
                                       [] {
                                           auto *window = new QMainWindow;
                                           window->setWindowTitle(QStringLiteral("پیگیری کارها"));
                                           window->setLayoutDirection(Qt::RightToLeft);
                                           auto *label = new QLabel(QStringLiteral("پیگیری کارها — کاویمر"));
                                           label->setAlignment(Qt::AlignCenter);
                                           window->setCentralWidget(label);
                                           return window;
                                       },
                                       QSize(1120, 760), QSize(980, 680)});
}
