#include "app/database_check.h"
#include "app/lifetime.h"
#include "app/tray_requests.h"
#include "app/single_instance.h"
#include "app/startup.h"
#include "dashboard/ui_main.h"
#include "forms/task_form.h"
#include "report/report_window.h"
#include "store/paths.h"
#include "store/connection.h"
#include "store/backup.h"
#include "store/database.h"
#include "store/save_task.h"
#include "support/modal.h"
#include "support/process_signals.h"
#include "support/test_env.h"
#include "tray/notifications.h"

#include <QApplication>
#include <QDir>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <optional>

namespace {

QStringList backups()
{
    return QDir(BACKUP_FOLDER()).entryList({QStringLiteral("*.db")}, QDir::Files);
}

// The run-long objects of a start, with stand-ins for the main page and the desktop widget.
struct Run {
    QMainWindow main_window;
    QWidget today_widget;
    AppLifetime lifetime;
    int widget_showings = 0;

    explicit Run(bool tray_available = true)
    {
        main_window.setWindowTitle(QStringLiteral("پیگیری کارها"));
        lifetime.set_tray_available(tray_available);
        lifetime.set_main_window(&main_window);
        lifetime.set_today_widget(&today_widget, [this] {
            ++widget_showings;
            today_widget.show();
        });
        lifetime.watch_end_of_session();
        lifetime.connect_backup_at_quit();
        main_window.show();
        today_widget.show();
    }

    // Runs the event loop with `trigger` queued; a stuck loop ends with 99 at the wait guard.
    int exec(const std::function<void()> &trigger)
    {
        QTimer::singleShot(0, &lifetime, trigger);
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        watchdog.start(test_env::wait_guard_ms);
        return QCoreApplication::exec();
    }
};

} // namespace

class TestLifetime : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        test_env::fresh_data_folder();
        create_database();
    }
    void close_hides_to_the_background();
    void real_exit_data();
    void real_exit();
    void exit_with_an_open_form_data();
    void exit_with_an_open_form();
    void show_main_window_restores_a_minimised_window_data();
    void show_main_window_restores_a_minimised_window();
    void widget_first_shows_after_a_second();
    void tray_is_asked_at_each_close();
    void exit_copy_after_the_windows_are_gone_data();
    void exit_copy_after_the_windows_are_gone();
    void failed_backup_data();
    void failed_backup();
    void real_tray_menu_data();
    void real_tray_menu();
    void later_start_hands_over_to_the_running_copy();
    void damaged_database_found_while_running_data();
    void damaged_database_found_while_running();
    void program_ends_cleanly_on_sigterm_data();
    void program_ends_cleanly_on_sigterm();
    void two_programs_on_one_data_folder();
};

void TestLifetime::close_hides_to_the_background()
{
    Run run;
    QSignalSpy notices(&run.lifetime, &AppLifetime::background_notice_requested);
    QSignalSpy tray_hidden(&run.lifetime, &AppLifetime::hide_tray_icon_requested);

    QVERIFY(!run.main_window.close());
    QVERIFY(!run.main_window.isVisible());
    QCOMPARE(notices.count(), 1);

    run.lifetime.show_main_window();
    QVERIFY(run.main_window.isVisible());
    QVERIFY(!run.main_window.close());
    QVERIFY(!run.main_window.isVisible());
    // Whether to show the notice again is the tray's decision; each hiding asks.
    QCOMPARE(notices.count(), 2);

    QVERIFY(!run.lifetime.is_real_exit());
    QVERIFY(run.today_widget.isVisible());
    QCOMPARE(tray_hidden.count(), 0);
    QVERIFY(!QFileInfo::exists(BACKUP_FOLDER()));
}

void TestLifetime::real_exit_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("tray");
    QTest::newRow("tray exit entry") << "exit" << true;
    QTest::newRow("SIGTERM") << "SIGTERM" << true;
    QTest::newRow("SIGINT") << "SIGINT" << true;
    QTest::newRow("SIGTERM while a box waits for an answer") << "SIGTERM in box" << true;
    QTest::newRow("tray exit while a box waits for an answer") << "exit in box" << true;
    QTest::newRow("end of session") << "session" << true;
    QTest::newRow("closing the window without a tray") << "close" << false;
}

void TestLifetime::real_exit()
{
    QFETCH(QString, way);
    QFETCH(bool, tray);
    Run run(tray);
    QSignalSpy notices(&run.lifetime, &AppLifetime::background_notice_requested);
    QSignalSpy tray_hidden(&run.lifetime, &AppLifetime::hide_tray_icon_requested);
    QMainWindow *main_window = &run.main_window;
    AppLifetime *lifetime = &run.lifetime;

    const int code = run.exec([&] {
        if (way == QLatin1String("exit")) {
            lifetime->exit_application();
        } else if (way == QLatin1String("SIGTERM")) {
            std::raise(SIGTERM);
        } else if (way == QLatin1String("SIGINT")) {
            std::raise(SIGINT);
        } else if (way == QLatin1String("session")) {
            lifetime->end_session();
        } else if (way == QLatin1String("close")) {
            main_window->close();
        } else {
            // A box without an escape button refuses to be closed by the quit.
            QMessageBox box;
            box.addButton(QStringLiteral("یک"), QMessageBox::AcceptRole);
            box.addButton(QStringLiteral("دو"), QMessageBox::AcceptRole);
            // The box is this test's own, and the exit is what must close it.
            ModalAnswerer boxes;
            boxes.leave_open();
            if (way == QLatin1String("exit in box")) {
                QTimer::singleShot(50, lifetime, [lifetime] {
                    lifetime->exit_application();
                    // The windows get one second to close, then the loops end regardless.
                    QCOMPARE(lifetime->exit_deadline_timer().interval(), 1000);
                    QVERIFY(lifetime->exit_deadline_timer().isSingleShot());
                    QVERIFY(lifetime->exit_deadline_timer().isActive());
                });
            } else {
                QTimer::singleShot(50, [] { std::raise(SIGTERM); });
            }
            box.exec();
        }
    });

    QCOMPARE(code, 0);
    QVERIFY(run.lifetime.is_real_exit());
    QCOMPARE(backups().size(), 1);
    // The refusing box stops the closing of windows, not the exit.
    if (!way.endsWith(QLatin1String(" in box")))
        QVERIFY(!run.main_window.isVisible());
    QVERIFY(!run.today_widget.isVisible());
    QCOMPARE(tray_hidden.count(), 1);
    QCOMPARE(notices.count(), 0);
}

void TestLifetime::exit_with_an_open_form_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("typed");      // into the new-task form before the exit
    QTest::addColumn<QString>("answer");  // to the form's question; empty when none may come
    QTest::addColumn<bool>("left");
    QTest::newRow("tray exit, nothing typed") << "exit" << false << QString() << true;
    QTest::newRow("tray exit, typed, changes dropped") << "exit" << true << QStringLiteral("بله، بسته شود") << true;
    QTest::newRow("tray exit, typed, kept") << "exit" << true << QStringLiteral("انصراف") << false;
    QTest::newRow("closing without a tray, typed, kept") << "close" << true << QStringLiteral("انصراف") << false;
    QTest::newRow("end of session, typed") << "session" << true << QString() << true;
}

void TestLifetime::exit_with_an_open_form()
{
    QFETCH(QString, way);
    QFETCH(bool, typed);
    QFETCH(QString, answer);
    QFETCH(bool, left);
    Run run(way != QLatin1String("close"));
    QSignalSpy tray_hidden(&run.lifetime, &AppLifetime::hide_tray_icon_requested);
    TaskForm form;
    form.show();
    auto *title = form.findChild<QLineEdit *>(QStringLiteral("titleInput"));
    if (typed)
        title->setText(QStringLiteral("پاسخ نامه"));
    ModalAnswerer boxes;
    if (!answer.isEmpty())
        boxes.press(answer);

    AppLifetime *lifetime = &run.lifetime;
    const int code = run.exec([&] {
        if (way == QLatin1String("session")) {
            lifetime->end_session();
            return;
        }
        const bool ended = way == QLatin1String("exit") ? lifetime->exit_application() : run.main_window.close();
        // A kept form keeps the program running; the test's loop ends here.
        if (!ended || (way == QLatin1String("close") && !lifetime->is_real_exit()))
            QCoreApplication::exit(7);
    });

    QVERIFY(boxes.all_answered());
    QCOMPARE(boxes.seen().size(), size_t(answer.isEmpty() ? 0 : 1));
    QCOMPARE(code, left ? 0 : 7);
    QCOMPARE(run.lifetime.is_real_exit(), left);
    QCOMPARE(tray_hidden.count(), left ? 1 : 0);
    QCOMPARE(form.isVisible(), !left);
    QCOMPARE(run.main_window.isVisible(), !left);
    QCOMPARE(run.today_widget.isVisible(), !left);
    // (The test's own end of the loop makes the backup of a kept run too.)
    if (left)
        QCOMPARE(backups().size(), 1);
    else
        QCOMPARE(title->text(), QStringLiteral("پاسخ نامه"));
}

void TestLifetime::show_main_window_restores_a_minimised_window_data()
{
    QTest::addColumn<bool>("was_maximised");
    QTest::newRow("minimised") << false;
    QTest::newRow("minimised from maximised") << true;
}

void TestLifetime::show_main_window_restores_a_minimised_window()
{
    QFETCH(bool, was_maximised);
    Run run;
    if (was_maximised)
        run.main_window.showMaximized();
    run.main_window.showMinimized();
    QTRY_VERIFY(run.main_window.isMinimized());
    run.lifetime.show_main_window();
    QTRY_COMPARE(run.main_window.windowState(), Qt::WindowStates(Qt::WindowNoState));
    QVERIFY(run.main_window.isVisible());

    run.main_window.hide();
    run.lifetime.show_main_window();
    QVERIFY(run.main_window.isVisible());
}

void TestLifetime::widget_first_shows_after_a_second()
{
    Run run;
    run.today_widget.hide();
    run.lifetime.start_first_widget_showing();
    // The user waits one second for the widget, once.
    QCOMPARE(run.lifetime.first_widget_timer().interval(), 1000);
    QVERIFY(run.lifetime.first_widget_timer().isSingleShot());
    QVERIFY(run.lifetime.first_widget_timer().isActive());
    QCOMPARE(run.widget_showings, 0);
    // A hide request within the first second does not cancel the first showing.
    QTimer::singleShot(200, &run.lifetime, &AppLifetime::hide_today_widget);
    QTRY_COMPARE_WITH_TIMEOUT(run.widget_showings, 1, test_env::wait_guard_ms);
    QVERIFY(run.today_widget.isVisible());
    QTest::qWait(1200);
    QCOMPARE(run.widget_showings, 1);
}

void TestLifetime::tray_is_asked_at_each_close()
{
    Run run;
    // No panel at start; one starts later, and goes away again.
    bool tray_there = false;
    run.lifetime.set_tray_probe([&tray_there] { return tray_there; });
    QSignalSpy notices(&run.lifetime, &AppLifetime::background_notice_requested);
    tray_there = true;
    QVERIFY(!run.main_window.close());
    QCOMPARE(notices.count(), 1);
    QVERIFY(!run.lifetime.is_real_exit());

    run.lifetime.show_main_window();
    tray_there = false;
    const int code = run.exec([&run] { run.main_window.close(); });
    QCOMPARE(code, 0);
    QVERIFY(run.lifetime.is_real_exit());
    QCOMPARE(notices.count(), 1);
    QCOMPARE(backups().size(), 1);
}

void TestLifetime::exit_copy_after_the_windows_are_gone_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("tray exit") << "exit";
    QTest::newRow("end of session while a box refuses to close") << "session in box";
}

void TestLifetime::exit_copy_after_the_windows_are_gone()
{
    QFETCH(QString, way);
    // A file of many pages, so that a copy cut short or read half way would show.
    for (int i = 0; i < 400; ++i)
        save_task({.title = QStringLiteral("نامه شماره %1").arg(i), .task_type = QStringLiteral("نامه"),
                   .description = QString(200, QChar(u'ک'))});
    Run run;
    std::atomic<bool> off_the_window_thread = false;
    std::atomic<bool> window_on_screen = true;
    std::atomic<bool> copy_done = false;
    run.lifetime.set_exit_copy([&] {
        off_the_window_thread = QThread::currentThread() != qApp->thread();
        window_on_screen = run.main_window.isVisible() || run.today_widget.isVisible()
            || QApplication::activeModalWidget() != nullptr;
        const BackupOutcome outcome = create_backup();
        copy_done = true;
        return outcome;
    });
    AppLifetime *lifetime = &run.lifetime;
    const int code = run.exec([&] {
        if (way == QLatin1String("exit")) {
            lifetime->exit_application();
            return;
        }
        QMessageBox box;
        box.addButton(QStringLiteral("یک"), QMessageBox::AcceptRole);
        box.addButton(QStringLiteral("دو"), QMessageBox::AcceptRole);
        ModalAnswerer boxes;
        boxes.leave_open();
        QTimer::singleShot(50, lifetime, [lifetime] { lifetime->end_session(); });
        box.exec();
    });
    // The process goes on only once the copy is whole.
    QVERIFY(copy_done);
    QCOMPARE(code, 0);
    QVERIFY(off_the_window_thread);
    QVERIFY(!window_on_screen);
    const QStringList copies = backups();
    QCOMPARE(copies.size(), 1);
    QFile copy(QDir(BACKUP_FOLDER()).filePath(copies.constFirst()));
    QFile database(DB_FILE());
    QVERIFY(copy.open(QIODevice::ReadOnly) && database.open(QIODevice::ReadOnly));
    QVERIFY(database.size() > 100 * 1024);
    QVERIFY(copy.readAll() == database.readAll());
}

void TestLifetime::failed_backup_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("warned");   // at the exit; otherwise on the main page of the next start
    QTest::newRow("tray exit") << "exit" << true;
    QTest::newRow("SIGTERM") << "SIGTERM" << false;
    QTest::newRow("end of session") << "session" << false;
}

void TestLifetime::failed_backup()
{
    QFETCH(QString, way);
    QFETCH(bool, warned);
    const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    // A file where the backup folder belongs: no copy can be made, as on a read-only disk.
    QVERIFY(QFile(BACKUP_FOLDER()).open(QIODevice::WriteOnly));
    Run run;
    // Without the warning, a box would fail the test as one nobody expects.
    ModalAnswerer boxes;
    if (warned)
        boxes.press(QStringLiteral("باشه"));
    AppLifetime *lifetime = &run.lifetime;
    const int code = run.exec([&] {
        if (way == QLatin1String("exit"))
            lifetime->exit_application();
        else if (way == QLatin1String("SIGTERM"))
            std::raise(SIGTERM);
        else
            lifetime->end_session();
    });
    QCOMPARE(code, 0);
    QCOMPARE(boxes.seen().size(), size_t(warned ? 1 : 0));
    if (warned) {
        QVERIFY(boxes.all_answered());
        const QStringList lines = boxes.seen().at(0).text.split(QLatin1Char('\n'));
        QCOMPARE(boxes.seen().at(0).title, QStringLiteral("خطا"));
        QCOMPARE(lines.at(0), QStringLiteral("پشتیبان‌گیری انجام نشد."));
        // Why and what to do follow in Persian; the system's own words are behind "جزئیات".
        QVERIFY(lines.size() >= 3 && !lines.at(1).isEmpty() && !lines.at(2).isEmpty());
        QVERIFY2(!boxes.seen().at(0).text.contains(latin), qPrintable(boxes.seen().at(0).text));
        QVERIFY(!boxes.seen().at(0).detail.isEmpty());
    }

    // The next start tells of a copy nobody was told of, once, on its main page.
    for (const bool first_start : {true, false}) {
        MainPage page;
        tell_missed_exit_copy(page);
        auto *notice = page.findChild<QFrame *>(QStringLiteral("pageNotice"));
        const bool told = !warned && first_start;
        QCOMPARE(notice && notice->isVisibleTo(&page), told);
        if (told) {
            const QString text = notice->findChild<QLabel *>(QStringLiteral("pageNoticeText"))->text();
            QVERIFY2(text.startsWith(QStringLiteral("در آخرین خروج از برنامه (")), qPrintable(text));
            QVERIFY2(text.section(QLatin1Char('\n'), 0, 0).endsWith(QStringLiteral(") نسخه پشتیبان گرفته نشد.")),
                     qPrintable(text));
            QVERIFY2(!text.contains(latin), qPrintable(text));
            // The system's words are a button away, in a box.
            auto *details = notice->findChild<QPushButton *>(QStringLiteral("pageNoticeDetailButton"));
            QVERIFY(details && details->isVisibleTo(&page));
            ModalAnswerer detail_box;
            detail_box.press(QStringLiteral("باشه"));
            details->click();
            QVERIFY(detail_box.all_answered());
            QCOMPARE(detail_box.seen().at(0).text, text);
            QVERIFY(!detail_box.seen().at(0).detail.isEmpty());
            // It stands in the logo's place; its button puts it away and the logo back.
            auto *logo = page.findChild<QLabel *>(QStringLiteral("brandLogo"));
            QVERIFY(!logo->isVisibleTo(&page));
            notice->findChild<QPushButton *>(QStringLiteral("pageNoticeButton"))->click();
            QVERIFY(!notice->isVisibleTo(&page));
            QVERIFY(logo->isVisibleTo(&page));
        }
    }
}

void TestLifetime::real_tray_menu_data()
{
    QTest::addColumn<QString>("request");
    QTest::newRow("open entry") << "open";
    QTest::newRow("double click on the icon") << "double click";
    QTest::newRow("widget entry") << "show widget";
    QTest::newRow("hide-widget entry") << "hide widget";
    QTest::newRow("report entry") << "report";
    QTest::newRow("closing the main page") << "close";
    QTest::newRow("exit entry") << "exit";
}

void TestLifetime::real_tray_menu()
{
    QFETCH(QString, request);
    // Without a platform tray Qt complains about its own missing native hooks.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.core.qobject.connect.warning=false"));
    // The run-long objects of a start, wired as start-up wires them; the desktop widget is a
    // stand-in.
    MainPage page;
    QWidget widget;
    TrayNotificationManager tray(qApp);
    AppLifetime lifetime;
    connect_tray_to_lifetime(tray, lifetime);
    connect_tray_to_windows(tray, page);
    lifetime.set_tray_available(true);
    lifetime.set_main_window(&page);
    int widget_showings = 0;
    lifetime.set_today_widget(&widget, [&] {
        ++widget_showings;
        widget.show();
    });
    lifetime.connect_backup_at_quit();
    QSignalSpy messages(&tray, &TrayNotificationManager::message_shown);

    if (request == QLatin1String("open") || request == QLatin1String("double click")) {
        page.hide();
        if (request == QLatin1String("open"))
            tray.open_action->trigger();
        else
            tray.handle_tray_activation(QSystemTrayIcon::DoubleClick);
        QVERIFY(page.isVisible());
    } else if (request == QLatin1String("show widget")) {
        tray.widget_action->trigger();
        QCOMPARE(widget_showings, 1);
        QVERIFY(widget.isVisible());
    } else if (request == QLatin1String("hide widget")) {
        widget.show();
        tray.hide_widget_action->trigger();
        QVERIFY(!widget.isVisible());
    } else if (request == QLatin1String("report")) {
        // Also while the main page is in the background.
        page.hide();
        tray.report_action->trigger();
        QVERIFY(page.report_window && page.report_window->isVisible());
        delete page.report_window;
    } else if (request == QLatin1String("close")) {
        page.show();
        QVERIFY(!page.close());
        QVERIFY(!page.isVisible());
        // The tray's own notice, once.
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.at(0).at(0).toString(), QStringLiteral("برنامه در پس‌زمینه فعال است"));
        page.show();
        QVERIFY(!page.close());
        QCOMPARE(messages.count(), 1);
    } else {
        page.show();
        widget.show();
        QTimer::singleShot(0, tray.exit_action, &QAction::trigger);
        QTimer watchdog;
        QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        watchdog.start(test_env::wait_guard_ms);
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(lifetime.is_real_exit());
        QVERIFY(!page.isVisible());
        QVERIFY(!widget.isVisible());
        QVERIFY(!tray.tray_icon->isVisible());
        QCOMPARE(backups().size(), 1);
        return;
    }
    QVERIFY(!lifetime.is_real_exit());
    QVERIFY(tray.tray_icon->isVisible());
    QVERIFY(!QFileInfo::exists(BACKUP_FOLDER()));
}

void TestLifetime::later_start_hands_over_to_the_running_copy()
{
    QTemporaryDir data;
    SingleInstance first(data.path());
    QVERIFY(first.claim());
    Run run;
    connect(&first, &SingleInstance::activation_requested, &run.lifetime, &AppLifetime::show_main_window);
    run.main_window.hide();
    const QStringList files = QDir(data.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    // A later start on the same folder is told to leave, and the running copy shows itself.
    SingleInstance second(data.path());
    QVERIFY(!second.claim());
    QTRY_VERIFY_WITH_TIMEOUT(run.main_window.isVisible(), test_env::wait_guard_ms);
    QCOMPARE(QDir(data.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), files);

    // Another data folder is another user's program.
    QTemporaryDir other_data;
    SingleInstance elsewhere(other_data.path());
    QVERIFY(elsewhere.claim());
}

void TestLifetime::damaged_database_found_while_running_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("restore") << QStringLiteral("بازیابی آخرین نسخه پشتیبان");
    QTest::newRow("start fresh") << QStringLiteral("شروع با پایگاه داده تازه");
    QTest::newRow("leave") << QStringLiteral("خروج");
}

void TestLifetime::damaged_database_found_while_running()
{
    QFETCH(QString, answer);
    // A good copy of three tasks, then the live file with a page of its tasks overwritten.
    {
        Connection db;
        for (int i = 0; i < 3; ++i)
            db.exec(QStringLiteral("INSERT INTO tasks (title) VALUES ('good')"));
        db.commit();
    }
    QVERIFY(create_backup().made());
    {
        Connection db;
        for (int i = 0; i < 60; ++i)
            db.exec(QStringLiteral("INSERT INTO tasks (title, description) VALUES ('later', ?)"),
                    {QString(400, QLatin1Char('x'))});
        db.commit();
    }
    {
        QFile f(DB_FILE());
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek(f.size() - 4096));
        f.write(QByteArray(4096, '\x5a'));
    }

    MainPage page;
    AppLifetime lifetime;
    lifetime.set_tray_available(true);
    lifetime.set_main_window(&page);
    BackgroundDatabaseCheck check;
    // What writes to the file on its own (the tray's digest) waits for this: a sound file.
    int sound = 0;
    connect_database_check(check, page, lifetime, [&sound] { ++sound; });
    page.show();
    const bool leave = answer == QStringLiteral("خروج");
    const bool fresh = answer == QStringLiteral("شروع با پایگاه داده تازه");
    // The box comes when the check's own thread, of low priority, has read the whole file.
    ModalAnswerer boxes(test_env::wait_guard_ms);
    boxes.press(answer);
    // Any box after it would be answered and seen; a fresh start tells what it saved.
    if (leave || fresh)
        boxes.press(QStringLiteral("باشه"));
    if (leave) {
        // Leaving is the real exit, so it is answered inside the run's event loop.
        lifetime.connect_backup_at_quit();
        QTimer::singleShot(0, &check, &BackgroundDatabaseCheck::start);
        QTimer watchdog;
        QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        watchdog.start(test_env::wait_guard_ms);
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(lifetime.is_real_exit());
        QCOMPARE(boxes.seen().size(), size_t(1));
        QCOMPARE(boxes.seen().at(0).title, QStringLiteral("خطا در پایگاه داده"));
        QCOMPARE(sound, 0);
        // No copy of the damaged file pushes out the good one.
        QCOMPARE(backups().size(), 1);
        return;
    }
    check.start();
    QTRY_VERIFY_WITH_TIMEOUT(!boxes.seen().empty(), test_env::wait_guard_ms);
    QTRY_VERIFY(boxes.all_answered());
    QCOMPARE(boxes.seen().at(0).title, QStringLiteral("خطا در پایگاه داده"));
    QVERIFY(!lifetime.is_real_exit());
    QTRY_COMPARE(sound, 1);
    int expected_total = 3;
    if (fresh) {
        // The page counts what the fresh database holds: what still read of the damaged file.
        QCOMPARE(boxes.seen().size(), size_t(2));
        Connection db;
        expected_total = db.scalar(QStringLiteral("SELECT count(*) FROM tasks")).toInt();
        QVERIFY(expected_total > 3);
        QVERIFY2(boxes.seen().at(1).text.contains(QStringLiteral(" %1 کار ").arg(expected_total)),
                 qPrintable(boxes.seen().at(1).text));
    }
    // The page counts the restored copy.
    QLabel *total = nullptr;
    for (const StatCard *stat : page.findChildren<StatCard *>(QStringLiteral("statCard"))) {
        if (stat->findChild<QLabel *>(QStringLiteral("statTitle"))->text() == QStringLiteral("کل کارها"))
            total = stat->findChild<QLabel *>(QStringLiteral("statValue"));
    }
    QVERIFY(total);
    QCOMPARE(total->text(), QString::number(expected_total));
}

void TestLifetime::program_ends_cleanly_on_sigterm_data()
{
    QTest::addColumn<bool>("resources");
    QTest::addColumn<bool>("old_database");   // an eleven-column tasks table with two rows
    QTest::newRow("from the repository") << true << false;
    QTest::newRow("with every resource missing") << false << false;
    QTest::newRow("on a database of the old shape") << true << true;
}

void TestLifetime::program_ends_cleanly_on_sigterm()
{
    QFETCH(bool, resources);
    QFETCH(bool, old_database);
    QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../kavimor"));
    if (!QFileInfo(program).isExecutable())
        QSKIP("the kavimor program is not built beside the tests");
    if (!test_env::catches_sigterm(QCoreApplication::applicationPid()).has_value())
        QSKIP("no /proc here to see when the program takes SIGTERM");
    QTemporaryDir appdata;
    QTemporaryDir empty_folder;
    if (!resources) {
        // The resources follow the program: a copy outside the build tree, with no install
        // layout around it, has none.
        const QString copy = QDir(empty_folder.path()).filePath(QStringLiteral("kavimor"));
        QVERIFY(QFile::copy(program, copy));
        program = copy;
    }
    // The program's files, read and written through the same locations.
    qputenv("APPDATA", QFile::encodeName(appdata.path()));
    paths_detail::reset_locations();
    if (old_database) {
        Connection db;
        db.exec(QStringLiteral("CREATE TABLE tasks (id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT NOT NULL, "
                               "task_type TEXT DEFAULT 'سایر', sender TEXT, create_date TEXT, deadline TEXT, "
                               "next_follow_date TEXT, description TEXT, file_path TEXT, "
                               "status TEXT DEFAULT 'باز', priority INTEGER DEFAULT 0)"));
        db.exec(QStringLiteral("INSERT INTO tasks (title) VALUES ('one'), ('two')"));
        db.commit();
    }
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("APPDATA"), appdata.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(resources ? test_env::source_dir() : empty_folder.path());
    process.start(program, {});
    QVERIFY(process.waitForStarted());
    const QString data = QDir(appdata.path()).filePath(QStringLiteral("Kavimor"));
    // Signalled before start-up has put its handler in place, the program would simply die. Once
    // the handler is there, a signal waits in its pipe until the event loop reads it.
    QTRY_VERIFY_WITH_TIMEOUT(test_env::catches_sigterm(process.processId()).value_or(false), test_env::wait_guard_ms);
    process.terminate();
    QVERIFY(process.waitForFinished(test_env::wait_guard_ms));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(QDir(QDir(data).filePath(QStringLiteral("backup"))).entryList(QDir::Files).size(), 1);
    Connection db;
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                                      "AND name IN ('tasks', 'followups')")).toInt(), 2);
    QCOMPARE(db.scalar(QStringLiteral("SELECT group_concat(name, ',') FROM pragma_table_info('tasks')")).toString(),
             QStringLiteral("id,title,task_type,sender,create_date,deadline,next_follow_date,description,"
                            "file_path,status,priority,done_date,letter_number,letter_date,event_date,event_time,"
                            "follow_time,recurrence"));
    QCOMPARE(db.scalar(QStringLiteral("SELECT group_concat(title, ',') FROM tasks")).toString(),
             old_database ? QStringLiteral("one,two") : QString());
}

void TestLifetime::two_programs_on_one_data_folder()
{
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../kavimor"));
    if (!QFileInfo(program).isExecutable())
        QSKIP("the kavimor program is not built beside the tests");
    if (!test_env::catches_sigterm(QCoreApplication::applicationPid()).has_value())
        QSKIP("no /proc here to see when the program is running");
    QTemporaryDir appdata;
    const QString data = QDir(appdata.path()).filePath(QStringLiteral("Kavimor"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("APPDATA"), appdata.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    auto start = [&](QProcess &process) {
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(test_env::source_dir());
        process.start(program, {});
        QVERIFY(process.waitForStarted());
    };
    auto listing = [&data] {
        QStringList out;
        for (const QFileInfo &entry : QDir(data).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name))
            out << entry.fileName() + QLatin1Char(' ') + QString::number(entry.size())
                       + QLatin1Char(' ') + entry.lastModified().toString(Qt::ISODateWithMs);
        return out;
    };

    QProcess first;
    start(first);
    // Running: start-up has put its signal handler in place, after the data steps.
    QTRY_VERIFY_WITH_TIMEOUT(test_env::catches_sigterm(first.processId()).value_or(false), test_env::wait_guard_ms);
    const QStringList files = listing();

    QProcess second;
    start(second);
    QVERIFY(second.waitForFinished(test_env::wait_guard_ms));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(listing(), files);
    QCOMPARE(first.state(), QProcess::Running);

    // A copy that was killed leaves its lock behind; it does not block the next start.
    first.kill();
    QVERIFY(first.waitForFinished(test_env::wait_guard_ms));
    QProcess third;
    start(third);
    QTRY_VERIFY_WITH_TIMEOUT(test_env::catches_sigterm(third.processId()).value_or(false), test_env::wait_guard_ms);
    QCOMPARE(third.state(), QProcess::Running);
    third.terminate();
    QVERIFY(third.waitForFinished(test_env::wait_guard_ms));
    QCOMPARE(third.exitCode(), 0);
    QCOMPARE(QDir(QDir(data).filePath(QStringLiteral("backup"))).entryList(QDir::Files).size(), 1);
}

KAVIMOR_TEST_MAIN(TestLifetime)
#include "tst_lifetime.moc"
