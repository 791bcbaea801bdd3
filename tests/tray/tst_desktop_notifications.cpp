#include "app/tray_requests.h"
#include "store/app_state.h"
#include "store/clock.h"
#include "store/connection.h"
#include "store/database.h"
#include "store/save_task.h"
#include "store/snooze.h"
#include "store/vocabulary.h"
#include "support/test_env.h"
#include "tray/notifications.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QLoggingCategory>
#include <QPixmap>
#include <QProcess>
#include <QSignalSpy>

namespace {

// Serves both as the bus name and as the interface name of the signals, which are spelled alike.
const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString object_path = QStringLiteral("/org/freedesktop/Notifications");
const QString event_day = QStringLiteral("1405/06/01");   // 2026-08-23
// A time on the Gregorian date of event_day; the two must change together, or the meetings fall on
// another day than the clock.
QDateTime at(int h, int m) { return QDateTime(QDate(2026, 8, 23), QTime(h, m)); }

qint64 add_meeting(const QString &title, const QString &time)
{
    return save_task({.title = title,
                      .task_type = task_type::meeting,
                      .create_date = event_day,
                      .event_date = event_day,
                      .event_time = time});
}

QString status_of(qint64 id)
{
    // Reads the database itself, so a case sees what was stored, not what the manager believes.
    Connection db;
    return db.scalar(QStringLiteral("SELECT status FROM tasks WHERE id = ?"), {id}).toString();
}

} // namespace

// The desktop's notification service as far as the program uses it, on the test's own bus.
class NotificationServiceStandIn : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // Notify() fills this by position, so the order of the fields matters.
    struct Call {
        uint id = 0;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int timeout = 0;
    };
    // In order of arrival, which need not be the order in which the meetings were saved.
    QList<Call> calls;

    explicit NotificationServiceStandIn(QDBusConnection bus) : _bus(bus) {}

    // What a user's choice on the desktop sends to every client.
    void invoke(uint id, const QString &key)
    {
        // A signal names no receiver, so the bus passes it to whoever listens for it, as the real
        // service's would be.
        QDBusMessage signal = QDBusMessage::createSignal(object_path, service, QStringLiteral("ActionInvoked"));
        signal << id << key;
        _bus.send(signal);
    }

public slots:
    // With body-markup the service says that it reads markup, which is why the second meeting's
    // title is expected escaped.
    QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body"), QStringLiteral("body-markup")}; }
    // The parameter types make up the D-Bus signature by which Qt finds the slot for a call, so
    // the unused ones must stay.
    uint Notify(const QString &, uint, const QString &, const QString &summary, const QString &body,
                const QStringList &actions, const QVariantMap &hints, int timeout)
    {
        // Ids follow from the count before the append: 100 for the first call, 101 for the second,
        // and never 0, which the protocol does not allow.
        calls.append({uint(calls.size() + 100), summary, body, actions, hints, timeout});
        return calls.last().id;
    }
    // Has to exist so that a close request gets an answer; the recorded call stays in the list.
    void CloseNotification(uint) {}

private:
    QDBusConnection _bus;
};

// Qt Test runs the cases in the order declared here, with init() and cleanup() around each one and
// around each data row.
class TestDesktopNotifications : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void two_reminders_two_notifications();
    void actions_data();
    void actions();
    void digest_opens_the_day_view();
    void without_a_service_the_tray_shows_each_in_turn();

private:
    void start_two_meetings(TrayNotificationManager &manager);

    QProcess _bus_daemon;
    std::unique_ptr<NotificationServiceStandIn> _service;
    // Ids of the two meetings, set by start_two_meetings() for the case that called it.
    qint64 _first = 0;
    qint64 _second = 0;
};

void TestDesktopNotifications::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("qt.core.qobject.connect.warning=false"));
    QPixmap picture(16, 16);
    picture.fill(Qt::darkBlue);
    QApplication::setWindowIcon(QIcon(picture));
    // A session bus of the test's own, which needs no desktop.
    _bus_daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                      QStringLiteral("--print-address")});
    QVERIFY2(_bus_daemon.waitForStarted(), "dbus-daemon (scripts/setup.sh --tests installs it)");
    // The daemon prints its address as one line once it is up; waiting for the whole line avoids
    // reading half of it. With --nofork it stays this QProcess's child, so killing that ends the
    // bus.
    QTRY_VERIFY_WITH_TIMEOUT(_bus_daemon.canReadLine(), test_env::wait_guard_ms);
    const QByteArray address = _bus_daemon.readLine().trimmed();
    // Has to precede the first use of sessionBus(): Qt opens that connection once and keeps it,
    // and test_env::init() left an address where no bus answers.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    QVERIFY(QDBusConnection::sessionBus().isConnected());

    QDBusConnection standin_bus = QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("stand-in"));
    QVERIFY(standin_bus.isConnected());
    _service = std::make_unique<NotificationServiceStandIn>(standin_bus);
    // The object is registered before the name, so that a caller who finds the service also finds
    // the object. Only slots are exported, which leaves invoke() to the test.
    QVERIFY(standin_bus.registerObject(object_path, _service.get(), QDBusConnection::ExportAllSlots));
    QVERIFY(standin_bus.registerService(service));
}

void TestDesktopNotifications::init()
{
    test_env::fresh_data_folder();
    test_env::create_schema();
    app_clock::set_now(at(6, 0));
    // Counts the day's digest as told, so the cases with two meetings receive reminders only.
    claim_digest_day(event_day);
    _service->calls.clear();
}

void TestDesktopNotifications::cleanup()
{
    // Qt Test runs cleanup() after a failed case as well, so neither a set clock nor a snooze
    // reaches the next one.
    app_clock::reset();
    snooze::clear();
}

void TestDesktopNotifications::cleanupTestCase()
{
    // Taken down in reverse order: the service object, its connection, then the daemon. Waiting
    // for the end keeps the QProcess from being destroyed while it still runs.
    _service.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("stand-in"));
    _bus_daemon.kill();
    _bus_daemon.waitForFinished();
}

void TestDesktopNotifications::start_two_meetings(TrayNotificationManager &manager)
{
    _first = add_meeting(QStringLiteral("جلسه اول"), QStringLiteral("14:30"));
    // A title is text: a service that reads markup gets it escaped.
    _second = add_meeting(QStringLiteral("جلسه <b>دوم</b> & بودجه"), QStringLiteral("14:30"));
    // Ten minutes before both meetings, so one check finds two reminders due.
    app_clock::set_now(at(14, 20));
    manager.check_events();
    // The calls arrive through the event loop, which this wait keeps running.
    QTRY_COMPARE_WITH_TIMEOUT(_service->calls.size(), 2, test_env::wait_guard_ms);
}

void TestDesktopNotifications::two_reminders_two_notifications()
{
    TrayNotificationManager manager(qApp);
    // A spy records only what is emitted after it is made, so both come before the meetings.
    QSignalSpy sounds(&manager, &TrayNotificationManager::sound_played);
    QSignalSpy on_tray(&manager, &TrayNotificationManager::tray_message_shown);
    start_two_meetings(manager);

    // The protocol sends actions as one flat list, a key followed by its label: three actions make
    // six strings.
    const QStringList reminder_actions = {QStringLiteral("done"),   QStringLiteral("انجام شد"),
                                          QStringLiteral("snooze"), QStringLiteral("۱۰ دقیقه بعد"),
                                          QStringLiteral("default"), QStringLiteral("باز کردن")};
    QStringList bodies;
    for (const NotificationServiceStandIn::Call &call : _service->calls) {
        QCOMPARE(call.summary, QStringLiteral("یادآوری جلسه"));
        QCOMPARE(call.actions, reminder_actions);
        QCOMPARE(call.timeout, 9000);
        // The program's own sound, once per reminder, and none from the service.
        QCOMPARE(call.hints.value(QStringLiteral("suppress-sound")).toBool(), true);
        bodies << call.body;
    }
    // Compared as sets because either reminder may come first. Exactly two calls were awaited, so
    // two different bodies mean one for each meeting.
    QCOMPARE(QSet<QString>(bodies.begin(), bodies.end()),
             QSet<QString>({QStringLiteral("۱۰ دقیقه دیگر: جلسه اول\nساعت: 14:30"),
                            QStringLiteral("۱۰ دقیقه دیگر: جلسه &lt;b&gt;دوم&lt;/b&gt; &amp; بودجه\nساعت: 14:30")}));
    QCOMPARE(sounds.size(), 2);
    // The service took both reminders, so the tray must not show them a second time.
    QCOMPARE(on_tray.size(), 0);
}

void TestDesktopNotifications::actions_data()
{
    // At most one of done, snoozed and opened is true in a row; the cancelled question leaves all
    // three false, so nothing may change.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("answer");   // the done question's button, or empty for no question
    QTest::addColumn<bool>("done");
    QTest::addColumn<bool>("snoozed");
    QTest::addColumn<bool>("opened");
    QTest::newRow("done, confirmed") << "done" << "بله، انجام شد" << true << false << false;
    QTest::newRow("done, cancelled") << "done" << "انصراف" << false << false << false;
    QTest::newRow("ten minutes later") << "snooze" << QString() << false << true << false;
    QTest::newRow("a click opens its task") << "default" << QString() << false << false << true;
}

void TestDesktopNotifications::actions()
{
    QFETCH(QString, key);
    QFETCH(QString, answer);
    QFETCH(bool, done);
    QFETCH(bool, snoozed);
    QFETCH(bool, opened);
    TrayNotificationManager manager(qApp);
    connect_tray_actions(manager);
    // Only counts the requests, beside whatever connect_tray_actions() has attached to the
    // manager.
    QSignalSpy open(&manager, &TrayNotificationManager::task_requested);
    start_two_meetings(manager);
    // Found by title, since the order of the calls is not fixed. The iterator is last used before
    // the event loop runs again, when a new call could move the list.
    const auto first_call = std::find_if(_service->calls.cbegin(), _service->calls.cend(), [](const auto &call) {
        return call.body.contains(QStringLiteral("جلسه اول"));
    });
    QVERIFY(first_call != _service->calls.cend());

    // Ready before the action is sent, because the question runs its own event loop inside the
    // wait below. Rows without an answer leave it expecting nothing, so a box that appears there
    // fails the test.
    ModalAnswerer boxes(test_env::wait_guard_ms);
    if (!answer.isEmpty())
        boxes.press(answer);
    // Another program's notification is not the program's to act on.
    _service->invoke(first_call->id + 1000, key);
    // Sent second on the same connection, so the bus delivers the foreign id, 1100 or 1101, first.
    // Had that one been acted on as well, a click would show up below as two open requests.
    _service->invoke(first_call->id, key);
    if (!answer.isEmpty()) {
        QTRY_VERIFY_WITH_TIMEOUT(boxes.all_answered(), test_env::wait_guard_ms);
        // The widget's own question about this task.
        QCOMPARE(boxes.seen().at(0).title, QStringLiteral("تأیید انجام کار"));
        QVERIFY(boxes.seen().at(0).text.contains(QStringLiteral("جلسه اول")));
    } else if (snoozed) {
        // Waits for the effect itself; each kind of row has its own sign that the signal has been
        // handled.
        QTRY_VERIFY_WITH_TIMEOUT(!snooze::due_of(int(_first)).isNull(), test_env::wait_guard_ms);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(open.size(), 1, test_env::wait_guard_ms);
    }
    // Lets what is already queued run, so that an unwanted second effect has its chance to show in
    // the checks.
    QCoreApplication::processEvents();
    QCOMPARE(status_of(_first) == task_status::done, done);
    // The other meeting stays open in every row: the action belongs to the notification's own
    // task.
    QCOMPARE(status_of(_second), task_status::open);
    // The set clock's 14:20 plus ten minutes gives 14:30, which happens to be the meeting's time
    // too. Without a snooze the due time is a null QDateTime.
    QCOMPARE(snooze::due_of(int(_first)), snoozed ? at(14, 30) : QDateTime());
    QCOMPARE(open.size(), opened ? 1 : 0);
    if (opened)
        QCOMPARE(open[0][0].toInt(), int(_first));
}

void TestDesktopNotifications::digest_opens_the_day_view()
{
    // A day whose digest has not been told yet.
    test_env::fresh_data_folder();
    // The claim made in init() belongs to the folder just left, and the new one needs its own
    // schema.
    test_env::create_schema();
    add_meeting(QStringLiteral("جلسه اول"), QStringLiteral("14:30"));
    TrayNotificationManager manager(qApp);
    QSignalSpy day_view(&manager, &TrayNotificationManager::day_view_requested);
    // The clock still stands at 06:00 and only the digest is checked, so the one call awaited is
    // the digest's.
    manager.check_digest();
    QTRY_COMPARE_WITH_TIMEOUT(_service->calls.size(), 1, test_env::wait_guard_ms);
    // A copy, which stays good whatever is added to the list later.
    const NotificationServiceStandIn::Call digest = _service->calls.first();
    QCOMPARE(digest.summary, QStringLiteral("کارهای امروز"));
    QCOMPARE(digest.body, QStringLiteral("1 جلسه"));
    // Nothing to do or snooze: only the click.
    QCOMPARE(digest.actions, QStringList({QStringLiteral("default"), QStringLiteral("باز کردن")}));
    _service->invoke(digest.id, QStringLiteral("default"));
    QTRY_COMPARE_WITH_TIMEOUT(day_view.size(), 1, test_env::wait_guard_ms);
}

void TestDesktopNotifications::without_a_service_the_tray_shows_each_in_turn()
{
    // Given a name alone, the constructor refers to the connection opened in initTestCase() and
    // opens none.
    QDBusConnection standin_bus(QStringLiteral("stand-in"));
    // The bus itself keeps running; only the name loses its owner, so a call to it gets an error
    // back.
    QVERIFY(standin_bus.unregisterService(service));
    TrayNotificationManager manager(qApp);
    QSignalSpy sounds(&manager, &TrayNotificationManager::sound_played);
    QSignalSpy on_tray(&manager, &TrayNotificationManager::tray_message_shown);
    add_meeting(QStringLiteral("جلسه اول"), QStringLiteral("14:30"));
    add_meeting(QStringLiteral("جلسه دوم"), QStringLiteral("14:30"));
    app_clock::set_now(at(14, 20));
    manager.check_events();

    // The first comes as soon as the bus says no one answers; the second only after the first's time.
    QTRY_COMPARE_WITH_TIMEOUT(on_tray.size(), 1, test_env::wait_guard_ms);
    // A second of real time, which app_clock does not govern: the first message must still hold
    // the tray alone after it.
    QTest::qWait(1000);
    QCOMPARE(on_tray.size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(on_tray.size(), 2, test_env::wait_guard_ms);
    // The signal's second argument is the message text; sorting makes the check independent of
    // which meeting came first.
    QStringList texts = {on_tray[0][1].toString(), on_tray[1][1].toString()};
    texts.sort();
    QCOMPARE(texts, QStringList({QStringLiteral("۱۰ دقیقه دیگر: جلسه اول\nساعت: 14:30"),
                                 QStringLiteral("۱۰ دقیقه دیگر: جلسه دوم\nساعت: 14:30")}));
    // Each reminder sounds once here too, as it does with a service.
    QCOMPARE(sounds.size(), 2);
    QVERIFY(_service->calls.isEmpty());
    // Puts the name back as initTestCase() left it, for any case that may be added after this one.
    QVERIFY(standin_bus.registerService(service));
}

KAVIMOR_TEST_MAIN(TestDesktopNotifications)
#include "tst_desktop_notifications.moc"
