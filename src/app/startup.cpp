#include "app/startup.h"

#include "app/database_check.h"
#include "app/first_frame.h"
#include "app/lifetime.h"
#include "app/look.h"
#include "app/outside_changes.h"
#include "app/search_start.h"
#include "app/single_instance.h"
#include "app/tray_requests.h"
#include "app/widget_wiring.h"
#include "dashboard/ui_main.h"
#include "forms/messages.h"
#include "store/backup.h"
#include "store/outside_writes.h"
#include "store/paths.h"
#include "tray/notifications.h"
#include "ui/window_sizing.h"
#include "widget/today_widget.h"

#include <QApplication>
#include <QSystemTrayIcon>
#include <memory>
#include <optional>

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

void tell_missed_exit_copy(MainPage &main_page)
{
    if (const std::optional<ExitCopyRecord> missed = take_untold_exit_copy())
        main_page.show_notice(missing_copy_notice(*missed), missed->outcome.detail);
}

void connect_database_check(BackgroundDatabaseCheck &check, MainPage &main_page, AppLifetime &lifetime,
                            std::function<void()> sound)
{
    if (sound)
        QObject::connect(&check, &BackgroundDatabaseCheck::passed, &main_page, sound);
    QObject::connect(&check, &BackgroundDatabaseCheck::failed, &main_page,
                     [&main_page, &lifetime, sound](const QString &detail, bool only_indexes) {
        if (answer_damaged_database(&main_page, only_indexes, detail)) {
            main_page.refresh_dashboard();
            if (sound)
                sound();
        } else
            // The user has just read why; no second box about the backup that cannot be made.
            lifetime.end_session();
    });
}

void connect_search_indexing(BackgroundSearchIndexing &indexing, MainPage &main_page)
{
    QObject::connect(&indexing, &BackgroundSearchIndexing::long_work_started, &main_page,
                     [&main_page] { main_page.show_search_preparing(true); });
    QObject::connect(&indexing, &BackgroundSearchIndexing::finished, &main_page,
                     [&main_page] { main_page.show_search_preparing(false); });
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &indexing,
                     &BackgroundSearchIndexing::stop);
}

int run_application(int argc, char *argv[], StartupStepDone step_done)
{
    const auto done = [step_done](const char *step) {
        if (step_done)
            step_done(step);
    };
    // The application object comes first: the database warning of the first steps needs it, and
    // with it the resources of an installed copy are found beside the program.
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    done("application object");

    // One copy per data folder: a second start shows the running copy's main window and ends
    // here, before it has touched a file.
    SingleInstance instance(APP_DATA_PATH());
    if (!instance.claim())
        return 0;
    done("single instance");

    // Font, style, icon and style sheet come before the data steps only so that the database
    // warning, should it appear, already speaks in the application's font; the icon path goes to
    // the tray manager.
    load_qt_translation(app);
    done("translation");
    apply_application_font(app);
    done("font");
    apply_application_style(app);
    const QString icon_path = apply_application_icon(app);
    done("icon");
    apply_application_style_sheet(app);
    done("style sheet");

    // Data folder, seeding and schema step.
    if (!prepare_database())
        return 1;
    // From here on other programs' commits are looked for; the first look brings in, before any
    // window reads them, the dates they wrote since the last run. The tasks noted for the search
    // wait for the check beside the first frame, and are then folded in the background.
    outside_writes::fold_search_in_looks(false);
    OutsideChanges outside_changes;
    BackgroundSearchIndexing search_indexing;
    done("database steps");

    // The run-long objects: the main page (it reads its counters as it is built) and, after its
    // first frame, the desktop widget (created hidden, its agenda loaded) and the tray manager.
    MainPage main_page;
    main_page.setWindowTitle(QStringLiteral("پیگیری کارها"));
    main_page.resize(1120, 760);
    // Sized down to the screen's available area where the screen is smaller.
    form_parts::keep_on_screen(&main_page);
    tell_missed_exit_copy(main_page);
    done("main page");

    AppLifetime lifetime;
    QObject::connect(&instance, &SingleInstance::activation_requested, &lifetime, &AppLifetime::show_main_window);
    lifetime.set_main_window(&main_page);
    lifetime.watch_end_of_session();
    done("lifetime");

    main_page.show();
    lifetime.start_first_widget_showing();
    // Connected first, so that the folding stops before the exit's copy begins.
    connect_search_indexing(search_indexing, main_page);
    lifetime.connect_backup_at_quit();
    done("show");

    // Nothing of the desktop widget (first shown a second from now) or of the tray is in the main
    // window's first frame, so the widget with its agenda, the tray manager (its icon, menu and
    // reminder timers) and the question whether the desktop has a tray at all, which may ask the
    // desktop over D-Bus, come right after that frame. So does the engine's check of every page,
    // which finds damage that still opens: it runs on a thread of its own, and its warning offers
    // the ways forward. The tray, whose daily digest writes to the file, and the search's folding
    // come only once the check has passed it, or the user's answer to its warning has put a sound
    // file in place.
    std::unique_ptr<TodayDesktopWidget> today_widget;
    std::unique_ptr<TrayNotificationManager> tray;
    BackgroundDatabaseCheck check;
    const auto make_tray = [&app, &main_page, &tray, &lifetime, icon_path] {
        if (tray)
            return;
        tray = std::make_unique<TrayNotificationManager>(&app, icon_path);
        connect_tray_to_lifetime(*tray, lifetime);
        connect_tray_to_windows(*tray, main_page);
        connect_tray_actions(*tray);
        lifetime.set_tray_available(QSystemTrayIcon::isSystemTrayAvailable());
    };
    // The search's folding, the first write of a start that found nothing else to do, waits for
    // the same.
    connect_database_check(check, main_page, lifetime, [&make_tray, &search_indexing] {
        make_tray();
        search_indexing.start();
    });
    // A write that meets a damaged file in the middle of the run leads to the same answers.
    set_damaged_write_answer([&lifetime](QWidget *parent) {
        if (!answer_damaged_write(parent))
            lifetime.end_session();
    });
    after_first_frame(&main_page, [&main_page, &today_widget, &lifetime, &check] {
        check.start();
        // Now that its frame is drawn, the page's title bar counts too.
        form_parts::keep_on_screen(&main_page);
        today_widget = std::make_unique<TodayDesktopWidget>();
        connect_today_widget(lifetime, *today_widget);
    });
    const int code = app.exec();
    set_damaged_write_answer({});
    return code;
}
