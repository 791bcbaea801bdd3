/*
 * Exercises TrayNotificationManager through its own tray icon, menu and timer, with no real tray
 * needed. Each case builds a manager on the stack, sets off an action or emits the tray icon's
 * signal by hand, and counts what comes back with signal spies. The spies have to be attached
 * before the action they count. Two pieces of state outlive a case: the green window icon set once
 * at the start, which the icon cases use as their fallback, and the application clock, which is
 * put back after each case.
 */
#include "store/clock.h"
#include "store/save_task.h"
#include "store/vocabulary.h"
#include "support/test_env.h"
#include "tray/notifications.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QMenu>
#include <QPixmap>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTimer>

namespace {
// One flat colour, so a single pixel is enough to tell which icon was chosen.
QIcon plain_icon(const QColor &colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return QIcon(pixmap);
}
// Asks for the size plain_icon() draws, so nothing is scaled; pixel (8, 8) lies well inside the 0
// to 15 range.
QColor centre_colour(const QIcon &icon) { return icon.pixmap(16, 16).toImage().pixelColor(8, 8); }
} // namespace

// The tray icon itself: picture, tooltip, menu, activation and the once-per-run notice.
class TestTrayIcon : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // Runs after every data row too, and also when a check has failed and left the test early, so
    // the clock fixed in message_clicks() cannot leak into another case.
    void cleanup() { app_clock::reset(); }
    void construction();
    void icon_choice_data();
    void icon_choice();
    void menu_entries_data();
    void menu_entries();
    void start_at_login_entry();
    void activation_data();
    void activation();
    void background_notice_only_once();
    void message_clicks_data();
    void message_clicks();
};

void TestTrayIcon::initTestCase()
{
    // Without a platform tray Qt complains about its own missing native hooks.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.core.qobject.connect.warning=false"));
    // Green is the fallback icon_choice() expects. It must differ from the red of the picture
    // written there, and be set before a manager is built.
    QApplication::setWindowIcon(plain_icon(Qt::green));
}

void TestTrayIcon::construction()
{
    // What the user meets at once: the icon in the tray, named, with its menu on a right click,
    // and the reminders' check running.
    TrayNotificationManager manager(qApp);
    QCOMPARE(manager.tray_icon->toolTip(), QStringLiteral("پیگیری کارها"));
    QVERIFY(manager.tray_icon->isVisible());
    QVERIFY(manager.tray_icon->contextMenu());
    QVERIFY(!manager.tray_icon->contextMenu()->actions().isEmpty());
    // No event loop has run yet, so the constructor itself must have started the timer.
    QVERIFY(manager.timer->isActive());
}

void TestTrayIcon::icon_choice_data()
{
    QTest::addColumn<QString>("file");   // written as a red picture when not empty
    QTest::addColumn<QString>("given");  // the path passed in
    QTest::addColumn<QColor>("expected");
    QTest::newRow("existing file") << QStringLiteral("icon.png") << QStringLiteral("icon.png") << QColor(Qt::red);
    // With no file name nothing is written, so the path passed in points into the folder at a file
    // that is not there.
    QTest::newRow("missing file: window icon") << QString() << QStringLiteral("missing.ico") << QColor(Qt::green);
    QTest::newRow("no path: window icon") << QString() << QString() << QColor(Qt::green);
}

void TestTrayIcon::icon_choice()
{
    QFETCH(QString, file);
    QFETCH(QString, given);
    QFETCH(QColor, expected);
    const QString folder = test_env::fresh_data_folder();
    // The save is checked, so a picture that could not be written fails here and is not mistaken
    // for a wrong fallback to green.
    if (!file.isEmpty())
        QVERIFY(plain_icon(Qt::red).pixmap(16, 16).save(QDir(folder).filePath(file)));
    // An empty path has to stay empty: QDir::filePath() with an empty name gives the folder
    // itself, and the row would then test a folder as the icon.
    const QString path = given.isEmpty() ? QString() : QDir(folder).filePath(given);

    TrayNotificationManager manager(qApp, path);
    QCOMPARE(centre_colour(manager.tray_icon->icon()), expected);
}

// The index counts separators as well. Position 7 is left out because start_at_login_entry()
// covers it.
void TestTrayIcon::menu_entries_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    // The signal is kept as the text SIGNAL() makes, so each row can choose at run time which
    // signal its spy listens to.
    QTest::addColumn<QByteArray>("signal");
    QTest::newRow("open") << 0 << QStringLiteral("باز کردن برنامه")
                          << QByteArray(SIGNAL(show_window_requested()));
    QTest::newRow("report") << 1 << QStringLiteral("گزارش کارها") << QByteArray(SIGNAL(report_requested()));
    QTest::newRow("backups") << 2 << QStringLiteral("نسخه‌های پشتیبان") << QByteArray(SIGNAL(backups_requested()));
    QTest::newRow("show widget") << 4 << QStringLiteral("نمایش ویجت کارهای امروز")
                                 << QByteArray(SIGNAL(show_widget_requested()));
    QTest::newRow("hide widget") << 5 << QStringLiteral("مخفی کردن ویجت")
                                 << QByteArray(SIGNAL(hide_widget_requested()));
    QTest::newRow("exit") << 9 << QStringLiteral("خروج کامل") << QByteArray(SIGNAL(exit_requested()));
}

void TestTrayIcon::menu_entries()
{
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(QByteArray, signal);
    TrayNotificationManager manager(qApp);
    const QList<QAction *> actions = manager.tray_menu->actions();
    // Six entries from the rows, three separators and the start-at-login entry make ten. Checking
    // the size first also keeps the indexes below within the list.
    QCOMPARE(actions.size(), 10);
    QVERIFY(actions[3]->isSeparator());
    QVERIFY(actions[6]->isSeparator());
    QVERIFY(actions[8]->isSeparator());
    QCOMPARE(actions[index]->text(), text);

    // This spy listens to the same signal as one of the six after it. For "report", wanted and
    // report both count 1 and the sum is 1; if the action also asked for the backups, the sum
    // would be 2.
    QSignalSpy wanted(&manager, signal.constData());
    QSignalSpy open(&manager, SIGNAL(show_window_requested()));
    QSignalSpy show(&manager, SIGNAL(show_widget_requested()));
    QSignalSpy hide(&manager, SIGNAL(hide_widget_requested()));
    QSignalSpy exit(&manager, SIGNAL(exit_requested()));
    QSignalSpy report(&manager, SIGNAL(report_requested()));
    QSignalSpy backups(&manager, SIGNAL(backups_requested()));
    actions[index]->trigger();
    QCOMPARE(wanted.count(), 1);
    // Only the one request.
    QCOMPARE(open.count() + show.count() + hide.count() + exit.count() + report.count() + backups.count(), 1);
}

// The entry shows what the system has, not what it was last set to, and a refused write says so.
void TestTrayIcon::start_at_login_entry()
{
    const QDir config(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    const QString entry_path = config.filePath(QStringLiteral("autostart/kavimor.desktop"));
    // An entry left by an earlier run would make the menu entry start out checked. The result is
    // ignored, since usually there is nothing to remove.
    QFile::remove(entry_path);
    TrayNotificationManager manager(qApp);
    QSignalSpy shown(&manager, &TrayNotificationManager::message_shown);
    QAction *entry = manager.tray_menu->actions().at(7);
    QCOMPARE(entry->text(), QStringLiteral("اجرا هنگام ورود به سیستم"));
    QVERIFY(entry->isCheckable());
    QVERIFY(!entry->isChecked());

    // Triggering a checkable action flips its mark before the manager hears of it, so the file is
    // checked as well as the mark.
    entry->trigger();
    QVERIFY(entry->isChecked());
    QVERIFY(QFile::exists(entry_path));

    // Switched off in the desktop's own settings meanwhile.
    QFile edited(entry_path);
    // The file stays in place and only its content says it is off, since Hidden=true in a desktop
    // entry means it counts as deleted. A test for the file's existence alone would keep the entry
    // checked.
    QVERIFY(edited.open(QIODevice::Append));
    edited.write("Hidden=true\n");
    edited.close();
    // The menu is never opened here, so its signal is emitted by hand; this is the moment the
    // manager reads the state again.
    emit manager.tray_menu->aboutToShow();
    QVERIFY(!entry->isChecked());

    // Switching on must also work over a file that exists but is marked hidden; switching off
    // again then removes the file.
    entry->trigger();
    QVERIFY(entry->isChecked());
    entry->trigger();
    QVERIFY(!entry->isChecked());
    QVERIFY(!QFile::exists(entry_path));
    QCOMPARE(shown.size(), 0);

    // A file where the autostart folder should be: nothing can be written, and the user is told.
    QVERIFY(QDir(config.filePath(QStringLiteral("autostart"))).removeRecursively());
    // A plain file with the folder's name keeps the folder from being created, which makes the
    // write fail without touching permissions.
    QFile blocker(config.filePath(QStringLiteral("autostart")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    entry->trigger();
    // The trigger had already set the mark, so the manager must have taken it back after the
    // failed write.
    QVERIFY(!entry->isChecked());
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0][1].toString(), QStringLiteral("برنامه برای اجرا هنگام ورود به سیستم ثبت نشد."));
    // Left in place, the blocker would make the first switch-on of the next run fail.
    QVERIFY(QFile::remove(config.filePath(QStringLiteral("autostart"))));
}

// Only a double click opens the window; the other reasons must leave the spy at 0.
void TestTrayIcon::activation_data()
{
    QTest::addColumn<QSystemTrayIcon::ActivationReason>("reason");
    QTest::addColumn<int>("opens");
    QTest::newRow("double click") << QSystemTrayIcon::DoubleClick << 1;
    QTest::newRow("single click") << QSystemTrayIcon::Trigger << 0;
    QTest::newRow("context menu") << QSystemTrayIcon::Context << 0;
    QTest::newRow("middle click") << QSystemTrayIcon::MiddleClick << 0;
    QTest::newRow("unknown") << QSystemTrayIcon::Unknown << 0;
}

void TestTrayIcon::activation()
{
    QFETCH(QSystemTrayIcon::ActivationReason, reason);
    QFETCH(int, opens);
    TrayNotificationManager manager(qApp);
    QSignalSpy open(&manager, &TrayNotificationManager::show_window_requested);
    // As the tray icon reports it.
    emit manager.tray_icon->activated(reason);
    QCOMPARE(open.count(), opens);
}

void TestTrayIcon::background_notice_only_once()
{
    TrayNotificationManager manager(qApp);
    QSignalSpy shown(&manager, &TrayNotificationManager::message_shown);
    QSignalSpy sounds(&manager, &TrayNotificationManager::sound_played);

    manager.show_background_notice();
    QCOMPARE(shown.count(), 1);
    QCOMPARE(shown[0][0].toString(), QStringLiteral("برنامه در پس‌زمینه فعال است"));
    QCOMPARE(shown[0][1].toString(), QStringLiteral("یادآوری‌ها و ویجت دسکتاپ همچنان فعال هستند.\n"
                                                    "برای باز کردن برنامه روی آیکن کنار ساعت دابل‌کلیک کنید."));
    QCOMPARE(shown[0][2].toInt(), 7000);
    // The flag belongs to the manager: the notice row of message_clicks() runs later in the same
    // process and needs a new manager to show its notice again.
    QVERIFY(manager.first_hide_notice_shown);

    manager.show_background_notice();
    manager.show_background_notice();
    QCOMPARE(shown.count(), 1);
    // Counted over all three calls, so the one notice that was shown came without a sound.
    QCOMPARE(sounds.count(), 0);
}

void TestTrayIcon::message_clicks_data()
{
    // The messages shown, in order, before the click; what the click asks for.
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("request");   // "" for none
    QTest::newRow("no message yet") << QStringList() << QString();
    QTest::newRow("the background notice") << QStringList{"notice"} << QStringLiteral("main window");
    QTest::newRow("the digest") << QStringList{"digest"} << QStringLiteral("day view");
    QTest::newRow("a reminder") << QStringList{"reminder"} << QStringLiteral("task");
    // The digest waits its turn while the reminder is on the tray.
    QTest::newRow("the one on the tray counts, not one waiting") << QStringList{"reminder", "digest"}
                                                                 << QStringLiteral("task");
    QTest::newRow("a message without a subject") << QStringList{"plain"} << QString();
}

// The tray tells only that its message was clicked; the manager asks for what the one it shows
// was about.
void TestTrayIcon::message_clicks()
{
    QFETCH(QStringList, messages);
    QFETCH(QString, request);
    test_env::fresh_data_folder();
    test_env::create_schema();
    // A meeting at 10:00 today, and the clock at its start.
    app_clock::set_now(QDateTime(QDate(2026, 8, 23), QTime(10, 0)));
    // 1405/06/01 is 2026-08-23, the day the clock was just set to, so the meeting starts exactly
    // now and check_events() has something to remind of.
    const int meeting = save_task({.title = QStringLiteral("جلسه"),
                                   .task_type = task_type::meeting,
                                   .create_date = QStringLiteral("1405/06/01"),
                                   .event_date = QStringLiteral("1405/06/01"),
                                   .event_time = QStringLiteral("10:00")});
    // Built only after the clock and the meeting are in place, so whatever it reads at its start
    // already agrees with them.
    TrayNotificationManager manager(qApp);
    for (const QString &message : messages) {
        if (message == QLatin1String("notice"))
            manager.show_background_notice();
        else if (message == QLatin1String("digest"))
            manager.check_digest();
        else if (message == QLatin1String("reminder"))
            manager.check_events();
        else
            manager.show_notification(QStringLiteral("عنوان"), QStringLiteral("متن"));
    }
    // Attached after the messages are shown, so only requests caused by the click are counted.
    QSignalSpy main_window(&manager, &TrayNotificationManager::show_window_requested);
    QSignalSpy day_view(&manager, &TrayNotificationManager::day_view_requested);
    QSignalSpy task(&manager, &TrayNotificationManager::task_requested);

    emit manager.tray_icon->messageClicked();
    QCOMPARE(main_window.size(), request == QLatin1String("main window") ? 1 : 0);
    QCOMPARE(day_view.size(), request == QLatin1String("day view") ? 1 : 0);
    QCOMPARE(task.size(), request == QLatin1String("task") ? 1 : 0);
    // Only the rows that expect a task get here; the request must carry the id of the saved
    // meeting.
    if (!task.isEmpty())
        QCOMPARE(task[0][0].toInt(), meeting);
}

KAVIMOR_TEST_MAIN(TestTrayIcon)
#include "tst_tray_icon.moc"
