// The windows of start-up: the stand-in main window, until the main page takes its place, and
// the warning shown when the database file cannot be opened.
#include "gallery.h"

#include "app/database_check.h"

#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>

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

// A message box keeps the size its text needs; both sizes are that size.
const GalleryRegistration database_warning({QStringLiteral("database_warning"),
                                            [] { return make_database_warning(true); },
                                            QSize(560, 180), QSize(560, 180)});
const GalleryRegistration database_warning_without_restore({QStringLiteral("database_warning_no_restore"),
                                                            [] { return make_database_warning(false); },
                                                            QSize(560, 180), QSize(560, 180)});
} // namespace
