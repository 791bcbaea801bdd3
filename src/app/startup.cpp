#include "app/startup.h"

#include "app/database_check.h"
#include "app/lifetime.h"
#include "app/look.h"

#include <QApplication>
#include <QMainWindow>
#include <QSystemTrayIcon>

int run_application(int argc, char *argv[])
{
    // The application object comes first: the database warning of the first steps needs it, and
    // with it the resources of an installed copy are found beside the program.
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);

    // Data folder, seeding and schema step.
    if (!prepare_database())
        return 1;

    // Font, icon and style sheet; the icon path goes to the tray manager.
    const QString icon_path = apply_application_look(app);
    Q_UNUSED(icon_path);

    // The run-long objects. The main page takes the stand-in window's place here; the desktop
    // widget (created hidden) and the tray manager (given &app and icon_path) follow it, and
    // plug into the lifetime below:
    //   lifetime.set_today_widget(&widget, [&] { widget.show_at_desktop_corner(); });
    //   widget.show_main_requested     -> lifetime.show_main_window
    //   tray.show_window_requested     -> lifetime.show_main_window
    //   tray.show_widget_requested     -> lifetime.show_today_widget
    //   tray.hide_widget_requested     -> lifetime.hide_today_widget
    //   tray.exit_requested            -> lifetime.exit_application
    //   lifetime.background_notice_requested -> tray.show_background_notice
    //   lifetime.hide_tray_icon_requested    -> tray.tray_icon->hide()
    QMainWindow main_window;
    main_window.setLayoutDirection(Qt::RightToLeft);
    main_window.setWindowTitle(QStringLiteral("پیگیری کارها"));
    main_window.resize(1120, 760);

    AppLifetime lifetime;
    lifetime.set_tray_available(QSystemTrayIcon::isSystemTrayAvailable());
    lifetime.set_main_window(&main_window);
    lifetime.watch_end_of_session();

    main_window.show();
    lifetime.start_first_widget_showing();
    lifetime.connect_backup_at_quit();
    return app.exec();
}
