// The tray icon's menu, as Qt draws it where the tray leaves the drawing to the program.
#include "gallery.h"

#include "tray/notifications.h"

#include <QApplication>
#include <QMenu>

namespace {
// Registers the tray menu's picture, with the same size for wide and compact. A tray manager is
// created, and picture_with_popup receives a function that polishes the menu before its size hint
// is read, then returns it.
const GalleryRegistration tray_menu({QStringLiteral("tray_menu"),
                                     [] {
                                         auto *tray = new TrayNotificationManager(qApp);
                                         QWidget *picture = gallery_fixture::picture_with_popup(nullptr, [tray] {
                                             tray->tray_menu->ensurePolished();
                                             tray->tray_menu->resize(tray->tray_menu->sizeHint());
                                             return tray->tray_menu;
                                         });
                                         // The manager starts under qApp and moves to the picture
                                         // here, so it is deleted together with it.
                                         tray->setParent(picture);
                                         return picture;
                                     },
                                     QSize(320, 220), QSize(320, 220)});
} // namespace
