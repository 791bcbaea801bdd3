#include "app/lifetime.h"
#include "store/paths.h"
#include "store/connection.h"
#include "store/database.h"
#include "support/test_env.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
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

    // Runs the event loop with `trigger` queued; a stuck loop ends with 99 after five seconds.
    int exec(const std::function<void()> &trigger)
    {
        QTimer::singleShot(0, &lifetime, trigger);
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        watchdog.start(5000);
        return QCoreApplication::exec();
    }
};

// Whether the process has a handler for SIGTERM, from the caught-signals mask in
// /proc/<pid>/status; empty where that cannot be read.
std::optional<bool> catches_sigterm(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:")) {
            bool ok = false;
            const qulonglong mask = line.mid(7).trimmed().toULongLong(&ok, 16);
            return ok && (mask & (1ULL << (SIGTERM - 1))) != 0;
        }
    }
    return std::nullopt;
}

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
    void show_main_window_restores_a_minimised_window_data();
    void show_main_window_restores_a_minimised_window();
    void widget_first_shows_after_a_second();
    void program_ends_cleanly_on_sigterm_data();
    void program_ends_cleanly_on_sigterm();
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
            QTimer::singleShot(50, [] { std::raise(SIGTERM); });
            box.exec();
        }
    });

    QCOMPARE(code, 0);
    QVERIFY(run.lifetime.is_real_exit());
    QCOMPARE(backups().size(), 1);
    // The refusing box stops the closing of windows, not the exit.
    if (way != QLatin1String("SIGTERM in box"))
        QVERIFY(!run.main_window.isVisible());
    QVERIFY(!run.today_widget.isVisible());
    QCOMPARE(tray_hidden.count(), 1);
    QCOMPARE(notices.count(), 0);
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
    QElapsedTimer since_start;
    since_start.start();
    run.lifetime.start_first_widget_showing();
    // A hide request within the first second does not cancel the first showing.
    QTimer::singleShot(200, &run.lifetime, &AppLifetime::hide_today_widget);
    QTRY_COMPARE_WITH_TIMEOUT(run.widget_showings, 1, 3000);
    QVERIFY(since_start.elapsed() >= 950);
    QVERIFY(run.today_widget.isVisible());
    QTest::qWait(1200);
    QCOMPARE(run.widget_showings, 1);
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
    if (!catches_sigterm(QCoreApplication::applicationPid()).has_value())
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
    QTRY_VERIFY_WITH_TIMEOUT(catches_sigterm(process.processId()).value_or(false), 15000);
    process.terminate();
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(QDir(QDir(data).filePath(QStringLiteral("backup"))).entryList(QDir::Files).size(), 1);
    Connection db;
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                                      "AND name IN ('tasks', 'followups')")).toInt(), 2);
    QCOMPARE(db.scalar(QStringLiteral("SELECT group_concat(name, ',') FROM pragma_table_info('tasks')")).toString(),
             QStringLiteral("id,title,task_type,sender,create_date,deadline,next_follow_date,description,"
                            "file_path,status,priority,done_date,letter_number,letter_date,event_date,event_time"));
    QCOMPARE(db.scalar(QStringLiteral("SELECT group_concat(title, ',') FROM tasks")).toString(),
             old_database ? QStringLiteral("one,two") : QString());
}

KAVIMOR_TEST_MAIN(TestLifetime)
#include "tst_lifetime.moc"
