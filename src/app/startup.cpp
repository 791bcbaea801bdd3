#include "app/startup.h"

#include "app/database_check.h"
#include "app/lifetime.h"
#include "app/look.h"
#include "app/single_instance.h"
#include "app/widget_wiring.h"
#include "dashboard/ui_main.h"
#include "store/paths.h"
#include "tray/notifications.h"
#include "widget/today_widget.h"

#include <QApplication>
#include <QSystemTrayIcon>

void connect_tray_to_lifetime(TrayNotificationManager &tray, AppLifetime &lifetime)
{
    QObject::connect(&tray, &TrayNotificationManager::show_window_requested, &lifetime,
                     &AppLifetime::show_main_window);
    QObject::connect(&tray, &TrayNotificationManager::show_widget_requested, &lifetime,
                     &AppLifetime::show_today_widget);
    QObject::connect(&tray, &TrayNotificationManager::hide_widget_requested, &lifetime,
                     &AppLifetime::hide_today_widget);
    QObject::connect(&tray, &TrayNotificationManager::exit_requested, &lifetime,
                     &AppLifetime::exit_application);
    QObject::connect(&lifetime, &AppLifetime::background_notice_requested, &tray,
                     &TrayNotificationManager::show_background_notice);
    QObject::connect(&lifetime, &AppLifetime::hide_tray_icon_requested, tray.tray_icon,
                     &QSystemTrayIcon::hide);
}

void connect_database_check(BackgroundDatabaseCheck &check, MainPage &main_page, AppLifetime &lifetime)
{
    QObject::connect(&check, &BackgroundDatabaseCheck::failed, &main_page, [&main_page, &lifetime] {
        if (answer_damaged_database(&main_page))
            main_page.refresh_dashboard();
        else
            // The user has just read why; no second box about the backup that cannot be made.
            lifetime.end_session();
    });
}

int run_application(int argc, char *argv[])
{
    // The application object comes first: the database warning of the first steps needs it, and
    // with it the resources of an installed copy are found beside the program.
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);

    // One copy per data folder: a second start shows the running copy's main window and ends
    // here, before it has touched a file.
    SingleInstance instance(APP_DATA_PATH());
    if (!instance.claim())
        return 0;

    // Font, icon and style sheet come before the data steps only so that the database warning,
    // should it appear, already speaks in the application's font; the icon path goes to the
    // tray manager.
    const QString icon_path = apply_application_look(app);

    // Data folder, seeding and schema step.
    if (!prepare_database())
        return 1;

    // The run-long objects: the main page (it reads its counters as it is built), the desktop
    // widget (created hidden, its agenda already loaded) and the tray manager, whose constructor
    // shows the icon and starts the reminder checks.
    MainPage main_page;
    main_page.setWindowTitle(QStringLiteral("پیگیری کارها"));
    main_page.resize(1120, 760);

    TodayDesktopWidget today_widget;

    TrayNotificationManager tray(&app, icon_path);

    AppLifetime lifetime;
    connect_tray_to_lifetime(tray, lifetime);
    QObject::connect(&instance, &SingleInstance::activation_requested, &lifetime, &AppLifetime::show_main_window);
    lifetime.set_main_window(&main_page);
    connect_today_widget(lifetime, today_widget);
    lifetime.watch_end_of_session();

    main_page.show();
    lifetime.start_first_widget_showing();
    lifetime.connect_backup_at_quit();

    // Damage that still opens shows only to the engine's check of every page; it runs beside
    // the first frame, and its warning offers the restore.
    BackgroundDatabaseCheck check;
    connect_database_check(check, main_page, lifetime);
    check.start();
    return app.exec();
}
