/*
 * Checks when the tray manager reminds of meetings, webinars and follow-up hours: tasks go into a
 * fresh database, the application clock is pinned and the manager's check is called by hand. A
 * typical test adds its rows, builds the manager, attaches a recorder to its signals, then moves
 * the clock and compares titles, texts, times and sounds. The expected windows, both ends
 * included, run from 630 to 540 seconds before the moment and from 30 seconds before it to 60
 * after. Clock, data folder and snooze list are shared by the whole process, so they are renewed
 * around each test.
 */
#include "store/app_state.h"
#include "store/clock.h"
#include "store/connection.h"
#include "store/paths.h"
#include "store/save_task.h"
#include "store/snooze.h"
#include "store/vocabulary.h"
#include "support/test_env.h"
#include "tray/notifications.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QPixmap>
#include <QSet>
#include <QTimer>

namespace {

// The day of the fixture meetings: 1405/06/01 is 2026-08-23.
const QString event_day = QStringLiteral("1405/06/01");
// A time on the Gregorian side of event_day. The two must name the same day, because rows are
// stored with the Persian date while the clock and the expected times use this one.
QDateTime at(int h, int m, int s = 0, int ms = 0) { return QDateTime(QDate(2026, 8, 23), QTime(h, m, s, ms)); }

// Exact titles the manager must send, for the early and the start reminder. The webinar titles are
// spelt out in the tests that need them.
const QString early_meeting = QStringLiteral("یادآوری جلسه");
const QString start_meeting = QStringLiteral("زمان جلسه");
const QString early_follow_up = QStringLiteral("یادآوری پیگیری");
const QString start_follow_up = QStringLiteral("زمان پیگیری");

// A meeting or webinar as the new-task form stores it.
qint64 add_event(const QString &type, const QString &title, const QString &time, const QString &sender = QString(),
                 const QString &date = event_day)
{
    // Designated initializers have to follow the order in which the struct declares its members,
    // so a new field goes in at its declared place. The returned id is what later status or time
    // changes and the alert keys refer to.
    return save_task({.title = title,
                      .task_type = type,
                      .sender = sender,
                      .create_date = event_day,
                      .event_date = date,
                      .event_time = time});
}

// A task of another type as the new-task form stores it with a follow-up hour (or none).
qint64 add_follow_up(const QString &title, const QString &time, const QString &sender = QString(),
                     const QString &date = event_day)
{
    // A follow-up keeps its moment in next_follow_date and follow_time and leaves the event fields
    // unset, so a reminder for such a row can come only from the follow-up pair.
    return save_task({.title = title,
                      .task_type = task_type::call,
                      .sender = sender,
                      .create_date = event_day,
                      .next_follow_date = date,
                      .follow_time = time});
}

// A row written directly, for values the form never stores (NULLs).
qint64 add_row(const QVariant &type, const QVariant &sender, const QVariant &date, const QVariant &time,
               const QVariant &status)
{
    // Goes around save_task, so a null QVariant reaches the table as NULL.
    Connection db;
    db.exec(QStringLiteral("INSERT INTO tasks (title, task_type, sender, event_date, event_time, status) "
                           "VALUES (?, ?, ?, ?, ?, ?)"),
            {QStringLiteral("ردیف"), type, sender, date, time, status});
    // Read on the same connection and before the commit, so the row just inserted is already
    // visible. It counts on the new row having the highest id in the table.
    const qint64 id = db.scalar(QStringLiteral("SELECT MAX(id) FROM tasks")).toLongLong();
    db.commit();
    return id;
}

// Changes one field of a stored task behind the manager's back, so the next check has to notice it
// by reading the database again.
void update_task(const QString &column, const QVariant &value, qint64 id)
{
    Connection db;
    // A column name cannot be a bound parameter, so it is put into the SQL text and must be a real
    // column of tasks; the value and the id are bound.
    db.exec(QStringLiteral("UPDATE tasks SET %1 = ? WHERE id = ?").arg(column), {value, id});
    db.commit();
}

// One message as received. The time is the application clock's at the moment of the signal, which
// during a hand-driven check is the time of that check.
struct Shown {
    QDateTime at;
    QString title;
    QString text;
    int msecs = 0;
};

// Everything the manager tells the user, in order; "sound" entries mark the sounds.
struct Recorder {
    QList<Shown> messages;
    // Titles and sounds share one list, so their order relative to each other can be tested; the
    // separate counter and the message list lose that.
    QStringList log;
    int sounds = 0;

    explicit Recorder(TrayNotificationManager &manager)
    {
        // The lambdas hold the address of this Recorder, so it has to stay where it was built and
        // exist for as long as the manager may emit. The manager is also the context object, which
        // ends the connections when it is destroyed.
        QObject::connect(&manager, &TrayNotificationManager::message_shown, &manager,
                         [this](const QString &title, const QString &text, int msecs) {
                             messages.append({app_clock::now(), title, text, msecs});
                             log.append(title);
                         });
        QObject::connect(&manager, &TrayNotificationManager::sound_played, &manager, [this] {
            ++sounds;
            log.append(QStringLiteral("sound"));
        });
    }
    QStringList titles() const
    {
        // Drops times, texts and sounds, for tests that care just about which reminders came and
        // in what order.
        QStringList out;
        for (const Shown &m : messages)
            out.append(m.title);
        return out;
    }
};

// The repeating check, driven by hand: one check every 20 seconds from `from` up to `to`.
void walk(TrayNotificationManager &manager, const QDateTime &from, const QDateTime &to)
{
    // Sets the clock outright, so a walk may also go back in time. The end is included: a walk
    // from 14:00 to 14:00 makes one check. Afterwards the clock stands one step past the last
    // check, so a following walk starts at its own `from` and not where this one stopped.
    app_clock::set_now(from);
    while (app_clock::now() <= to) {
        manager.check_events();
        app_clock::advance(20000);
    }
}

// The first time of the walk from `from` in 20-second steps that is not before `limit`.
QDateTime first_check_from(const QDateTime &from, const QDateTime &limit)
{
    // With a start of 14:15:05 and a limit of 14:19:30 the steps pass 14:19:25 and stop at
    // 14:19:45. A start already at or after the limit is returned unchanged. The step has to equal
    // the one in walk, or the expected times drift from the real checks.
    QDateTime t = from;
    while (t < limit)
        t = t.addSecs(20);
    return t;
}

} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data supplies the rows for the slot
// it is named after. init and cleanup run around each row, so no row sees the tasks, clock or
// snoozes of the one before.
class TestReminders : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void meeting_reminded_once_per_window_data();
    void meeting_reminded_once_per_window();
    void window_edges_data();
    void window_edges();
    void start_five_minutes_before();
    void start_just_before_event_at_first_check();
    void done_meeting_data();
    void done_meeting();
    void moved_meeting_gets_fresh_reminders();
    void two_events_in_one_minute();
    void message_texts_data();
    void message_texts();
    void database_error_during_check_data();
    void database_error_during_check();
    void active_events_query();
    void reminders_across_midnight_data();
    void reminders_across_midnight();
    void clock_pinned_around_the_moment_data();
    void clock_pinned_around_the_moment();
    void two_days_swept();
    void snoozed_reminder_data();
    void snoozed_reminder();
};

void TestReminders::initTestCase()
{
    // Without a platform tray Qt complains about its own missing native hooks.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.core.qobject.connect.warning=false"));
    // A plain square drawn in memory gives the application a non-null icon without needing an
    // image file.
    QPixmap picture(16, 16);
    picture.fill(Qt::darkBlue);
    QApplication::setWindowIcon(QIcon(picture));
}

void TestReminders::init()
{
    // The folder comes first because the schema is created inside it; a new folder by itself has
    // no tasks table.
    test_env::fresh_data_folder();
    test_env::create_schema();
    // Far from every fixture event, so the construction's own first check finds nothing; the
    // day's digest counts as shown, so only reminders come.
    app_clock::set_now(at(6, 0));
    claim_digest_day(event_day);
}

void TestReminders::cleanup()
{
    // Both outlive the manager of a test. A clock left pinned or a snooze left pending would show
    // up in the next test.
    app_clock::reset();
    snooze::clear();
}

void TestReminders::meeting_reminded_once_per_window_data()
{
    // Where the 20-second checks fall relative to the minute.
    QTest::addColumn<int>("phase_ms");
    // The early window is 90 seconds long, so four or five checks fall into it and a manager
    // without memory would repeat itself. On the minute the first of them is 14:19:40; with 19.5
    // seconds of offset it is 14:19:39.5.
    QTest::newRow("on the minute") << 0;
    QTest::newRow("5 s past") << 5000;
    QTest::newRow("10 s past: a check at 14:19:30 exactly") << 10000;
    QTest::newRow("19.5 s past") << 19500;
    QTest::newRow("2.5 s past") << 2500;
}

void TestReminders::meeting_reminded_once_per_window()
{
    QFETCH(int, phase_ms);
    const qint64 id = add_event(task_type::meeting, QStringLiteral("جلسه بودجه"), QStringLiteral("14:30"));
    TrayNotificationManager manager(qApp);
    Recorder seen(manager);

    // Starts well before the early window opens and ends five minutes after the start window
    // closes, so extra messages on either side would be caught too.
    const QDateTime from = at(14, 15).addMSecs(phase_ms);
    walk(manager, from, at(14, 36));

    QCOMPARE(seen.titles(), QStringList({early_meeting, start_meeting}));
    QCOMPARE(seen.sounds, 2);
    // The reminder has to come at the first check inside the window, not merely somewhere in it:
    // 14:19:30 is 630 seconds before the meeting, and 14:21 below is 540.
    QCOMPARE(seen.messages[0].at, first_check_from(from, at(14, 19, 30)));
    QVERIFY(seen.messages[0].at <= at(14, 21));
    // The same for the start window, which opens 30 seconds before 14:30 and closes at 14:31.
    QCOMPARE(seen.messages[1].at, first_check_from(from, at(14, 29, 30)));
    QVERIFY(seen.messages[1].at <= at(14, 31));
    // The ten minutes are fixed wording in Persian digits, while the hour is repeated as it was
    // stored.
    QCOMPARE(seen.messages[0].text, QStringLiteral("۱۰ دقیقه دیگر: جلسه بودجه\nساعت: 14:30"));
    QCOMPARE(seen.messages[1].text, QStringLiteral("اکنون زمان جلسه است:\nجلسه بودجه\nساعت: 14:30"));
    QCOMPARE(seen.messages[0].msecs, 9000);
    QCOMPARE(seen.messages[1].msecs, 9000);
    // An alert is remembered by task id, moment in ISO form and kind of reminder. As the moment is
    // part of the key, a task moved to another time counts as not yet reminded of.
    const QString key = QString::number(id) + QStringLiteral("|2026-08-23T14:30:00");
    QCOMPARE(manager.sent_alerts, QSet<QString>({key + QStringLiteral("|10min"), key + QStringLiteral("|now")}));
}

void TestReminders::window_edges_data()
{
    QTest::addColumn<int>("seconds_before");
    QTest::addColumn<QString>("expected"); // empty: no message
    // Each edge is tried on both sides, one second apart. For 14:30 the early window opens at
    // 14:19:30 (630 s) and still misses at 14:19:29 (631 s).
    QTest::newRow("631 s before") << 631 << QString();
    QTest::newRow("630 s before") << 630 << early_meeting;
    QTest::newRow("540 s before") << 540 << early_meeting;
    QTest::newRow("539 s before") << 539 << QString();
    QTest::newRow("31 s before") << 31 << QString();
    QTest::newRow("30 s before") << 30 << start_meeting;
    QTest::newRow("at the start") << 0 << start_meeting;
    // Negative values lie after the start: -60 puts the clock at 14:31:00, the last second that
    // still gives the start reminder.
    QTest::newRow("60 s after") << -60 << start_meeting;
    QTest::newRow("61 s after") << -61 << QString();
}

void TestReminders::window_edges()
{
    QFETCH(int, seconds_before);
    QFETCH(QString, expected);
    add_event(task_type::meeting, QStringLiteral("جلسه"), QStringLiteral("14:30"));
    TrayNotificationManager manager(qApp);
    Recorder seen(manager);

    // One check on a new manager for each row, so no earlier alert can hide what happens at the
    // edge.
    app_clock::set_now(at(14, 30).addSecs(-seconds_before));
    manager.check_events();
    QCOMPARE(seen.titles(), expected.isEmpty() ? QStringList() : QStringList({expected}));
}

void TestReminders::start_five_minutes_before()
{
    add_event(task_type::meeting, QStringLiteral("جلسه"), QStringLiteral("14:30"));
    // 14:25 is 300 seconds before the meeting, between the close of the early window at 14:21 and
    // the opening of the start window at 14:29:30. The early reminder is therefore lost, not shown
    // late.
    app_clock::set_now(at(14, 25));
    TrayNotificationManager manager(qApp);
    Recorder seen(manager);

    // The first check 2.5 s after start, then every 20 s.
    walk(manager, at(14, 25, 2, 500), at(14, 36));
    QCOMPARE(seen.titles(), QStringList({start_meeting}));
    QCOMPARE(seen.sounds, 1);
}

void TestReminders::start_just_before_event_at_first_check()
{
    add_event(task_type::meeting, QStringLiteral("جلسه"), QStringLiteral("14:30"));
    // Ten seconds before the meeting, so already inside the start window when the manager is
    // built.
    app_clock::set_now(at(14, 29, 50));
    TrayNotificationManager manager(qApp);
    Recorder seen(manager);
    // Construction itself shows nothing; the reminder waits for the timer checked below.
    QVERIFY(seen.messages.isEmpty());

    // The construction's own early check comes 2.5 seconds after the start, once.
    QCOMPARE(manager.first_check_timer->interval(), 2500);
    QVERIFY(manager.first_check_timer->isSingleShot());
    QVERIFY(manager.first_check_timer->isActive());
    // With the repeating check stopped, only that early check is left to answer; the wait's
    // limit is a safety net, not a measure.
    manager.timer->stop();
    // The timer runs in real time while the application clock stays pinned at 14:29:50, so the
    // check finds the window open however long the event loop takes to reach it.
    QTRY_COMPARE_WITH_TIMEOUT(seen.messages.size(), 1, 30000);
    QCOMPARE(seen.messages[0].title, start_meeting);
    QCOMPARE(seen.sounds, 1);
}

void TestReminders::done_meeting_data()
{
    QTest::addColumn<QDateTime>("done_at");
    QTest::addColumn<QStringList>("expected");
    // The first walk makes a single check at 14:00, half an hour ahead of the meeting, and finds
    // nothing to show.
    QTest::newRow("done before any reminder") << at(14, 0) << QStringList();
    // By 14:25 the early reminder has been shown and the start window has not opened, so marking
    // the task done must stop just the second one.
    QTest::newRow("done after the early reminder") << at(14, 25) << QStringList({early_meeting});
}

void TestReminders::done_meeting()
{
    QFETCH(QDateTime, done_at);
    QFETCH(QStringList, expected);
    const qint64 id = add_event(task_type::meeting, QStringLiteral("جلسه"), QStringLiteral("14:30"));
    TrayNotificationManager manager(qApp);
    Recorder seen(manager);

    walk(manager, at(14, 0), done_at);
    update_task(QStringLiteral("status"), task_status::done, id);
    // Goes on one step after the last check of the first walk, which keeps the 20-second rhythm
    // unbroken across the status change.
    walk(manager, done_at.addSecs(20), at(14, 36));
    QCOMPARE(seen.titles(), expected);
}

void TestReminders::moved_meeting_gets_fresh_reminders()
{
    const qint64 id = add_event(task_type::meeting, QStringLiteral("جلسه"), QStringLiteral("14:30"));
    TrayNotificationManager manager(qApp);
    Recorder seen(manager);

    walk(manager, at(14, 15), at(14, 35));
    // By now both alerts for 14:30 are remembered. The new hour gives new keys, so the same task
    // is reminded of twice more.
    update_task(QStringLiteral("event_time"), QStringLiteral("15:00"), id);
    walk(manager, at(14, 35, 20), at(15, 5));

    QCOMPARE(seen.titles(), QStringList({early_meeting, start_meeting, early_meeting, start_meeting}));
    QVERIFY(seen.messages[2].text.endsWith(QStringLiteral("ساعت: 15:00")));
    // The early window of 15:00: 630 seconds before is 14:49:30 and 540 before is 14:51.
    QVERIFY(seen.messages[2].at >= at(14, 49, 30) && seen.messages[2].at <= at(14, 51));
    QVERIFY(seen.messages[3].at >= at(14, 59, 30) && seen.messages[3].at <= at(15, 1));

    // Moved back to a time already reminded of: nothing new.
    update_task(QStringLiteral("event_time"), QStringLiteral("14:30"), id);
    // The clock goes back through both windows of 14:30. Their keys are still in sent_alerts, so
    // the count stays at four.
    walk(manager, at(14, 15), at(14, 35));
    QCOMPARE(seen.messages.size(), 4);
}

void TestReminders::two_events_in_one_minute()
{
    // An unreadable event first: it is skipped and the others are still reminded of.
    add_event(task_type::meeting, QStringLiteral("بدون ساعت درست"), QStringLiteral("25:00"));
    add_event(task_type::meeting, QStringLiteral("جلسه"), QStringLiteral("14:30"));
    // The hour with seconds has to be read as the same moment as 14:30.
    add_event(task_type::webinar, QStringLiteral("وبینار"), QStringLiteral("14:30:00"));
    TrayNotificationManager manager(qApp);
    Recorder seen(manager);

    app_clock::set_now(at(14, 20));
    manager.check_events();
    QCOMPARE(seen.sounds, 2);
    QCOMPARE(seen.messages.size(), 2);
    // Each sound comes just before its message.
    QCOMPARE(seen.log.size(), 4);
    QCOMPARE(seen.log[0], QStringLiteral("sound"));
    QCOMPARE(seen.log[2], QStringLiteral("sound"));
    // Compared as a set because the order between two events of the same moment is left open; that
    // a sound precedes each title is fixed by the positions above.
    QCOMPARE(QSet<QString>({seen.log[1], seen.log[3]}),
             QSet<QString>({early_meeting, QStringLiteral("یادآوری وبینار")}));
}

void TestReminders::message_texts_data()
{
    QTest::addColumn<QString>("type");
    // A QVariant and not a QString, so that a row can stand for a NULL in the database.
    QTest::addColumn<QVariant>("sender");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("early_title");
    QTest::addColumn<QString>("early_text");
    QTest::addColumn<QString>("start_title");
    QTest::addColumn<QString>("start_text");

    const QString webinar_early = QStringLiteral("یادآوری وبینار");
    const QString webinar_start = QStringLiteral("زمان وبینار");
    QTest::newRow("webinar with a person")
        << task_type::webinar << QVariant(QStringLiteral("آقای احمدی")) << QStringLiteral("14:30") << webinar_early
        << QStringLiteral("۱۰ دقیقه دیگر: آموزش\nساعت: 14:30\nشخص مرتبط: آقای احمدی") << webinar_start
        << QStringLiteral("اکنون زمان وبینار است:\nآموزش\nساعت: 14:30\nشخص مرتبط: آقای احمدی");
    QTest::newRow("webinar with an empty person")
        << task_type::webinar << QVariant(QString(QLatin1String(""))) << QStringLiteral("14:30") << webinar_early
        << QStringLiteral("۱۰ دقیقه دیگر: آموزش\nساعت: 14:30") << webinar_start
        << QStringLiteral("اکنون زمان وبینار است:\nآموزش\nساعت: 14:30");
    QTest::newRow("webinar with a NULL person")
        << task_type::webinar << QVariant() << QStringLiteral("14:30") << webinar_early
        << QStringLiteral("۱۰ دقیقه دیگر: آموزش\nساعت: 14:30") << webinar_start
        << QStringLiteral("اکنون زمان وبینار است:\nآموزش\nساعت: 14:30");
    // The hour must be understood in order to hit the window, yet appear in the message in the
    // digits and with the separator that were typed.
    QTest::newRow("time shown as typed, Persian digits")
        << task_type::meeting << QVariant() << QStringLiteral("۱۴:۳۰") << early_meeting
        << QStringLiteral("۱۰ دقیقه دیگر: آموزش\nساعت: ۱۴:۳۰") << start_meeting
        << QStringLiteral("اکنون زمان جلسه است:\nآموزش\nساعت: ۱۴:۳۰");
    QTest::newRow("time shown as typed, with a dot")
        << task_type::meeting << QVariant() << QStringLiteral("14.30") << early_meeting
        << QStringLiteral("۱۰ دقیقه دیگر: آموزش\nساعت: 14.30") << start_meeting
        << QStringLiteral("اکنون زمان جلسه است:\nآموزش\nساعت: 14.30");
}

void TestReminders::message_texts()
{
    QFETCH(QString, type);
    QFETCH(QVariant, sender);
    QFETCH(QString, time);
    QFETCH(QString, early_title);
    QFETCH(QString, early_text);
    QFETCH(QString, start_title);
    QFETCH(QString, start_text);
    {
        // The inner block closes this connection before the manager is built and starts reading.
        Connection db;
        db.exec(QStringLiteral("INSERT INTO tasks (title, task_type, sender, event_date, event_time, status) "
                               "VALUES (?, ?, ?, ?, ?, ?)"),
                {QStringLiteral("آموزش"), type, sender, event_day, time, task_status::open});
        db.commit();
    }
    TrayNotificationManager manager(qApp);
    Recorder seen(manager);

    // Passes through both windows, so one run yields the early text and the start text.
    walk(manager, at(14, 15), at(14, 36));
    QCOMPARE(seen.messages.size(), 2);
    QCOMPARE(seen.messages[0].title, early_title);
    QCOMPARE(seen.messages[0].text, early_text);
    QCOMPARE(seen.messages[1].title, start_title);
    QCOMPARE(seen.messages[1].text, start_text);
}

void TestReminders::database_error_during_check_data()
{
    // Two ways to fail: a folder in place of the database cannot be opened as a file, while
    // garbage can be opened but is not a database.
    QTest::addColumn<bool>("as_folder");
    QTest::newRow("database file is a folder") << true;
    QTest::newRow("database file is garbage") << false;
}

void TestReminders::database_error_during_check()
{
    QFETCH(bool, as_folder);
    add_event(task_type::meeting, QStringLiteral("جلسه"), QStringLiteral("14:30"));
    TrayNotificationManager manager(qApp);
    Recorder seen(manager);

    // The real database is kept under another name, so the same row is there again once the
    // obstacle is removed.
    const QString aside = DB_FILE() + QStringLiteral(".aside");
    QVERIFY(QFile::rename(DB_FILE(), aside));
    if (as_folder) {
        QVERIFY(QDir().mkpath(DB_FILE()));
    } else {
        QFile garbage(DB_FILE());
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        // The file object ends with this block, which closes it and writes out its buffer before
        // the check runs.
        garbage.write(QByteArray(4096, 'x'));
    }
    app_clock::set_now(at(14, 20));
    manager.check_events();
    QVERIFY(seen.messages.isEmpty());
    QCOMPARE(seen.sounds, 0);
    // A failed check must not mark anything as sent, or the reminder would be lost once the
    // database is back.
    QVERIFY(manager.sent_alerts.isEmpty());

    if (as_folder)
        QVERIFY(QDir(DB_FILE()).removeRecursively());
    else
        QVERIFY(QFile::remove(DB_FILE()));
    QVERIFY(QFile::rename(aside, DB_FILE()));
    // 14:20:20 is 580 seconds before the meeting, still in the early window, so the same manager
    // can make up for the failed check.
    app_clock::advance(20000);
    manager.check_events();
    QCOMPARE(seen.titles(), QStringList({early_meeting}));
}

void TestReminders::active_events_query()
{
    const QString day = event_day;
    const QString time = QStringLiteral("14:30");
    QSet<qint64> wanted;
    // Ids collected in `wanted` must come back from the query; the rows added further down without
    // being collected must not.
    wanted << add_row(task_type::meeting, QVariant(), day, time, task_status::open);
    wanted << add_row(task_type::webinar, QStringLiteral("خانم رضایی"), day, time, task_status::waiting);
    wanted << add_row(task_type::meeting, QVariant(), day, time, QVariant());             // NULL status
    // The hour here is text that is no time. The query still returns the row, since it filters out
    // blank hours but leaves reading the hour to the caller.
    wanted << add_row(task_type::meeting, QVariant(), day, QStringLiteral("ساعت"), QStringLiteral("")); // read later
    // Only the days a reminder window can reach from 14:20: yesterday, today and tomorrow.
    wanted << add_row(task_type::meeting, QVariant(), QStringLiteral("1405/05/31"), time, task_status::open);
    wanted << add_row(task_type::webinar, QVariant(), QStringLiteral("1405/06/02"), time, task_status::open);
    // Two days before and two days after are just outside the range, and the 1399 row stands for
    // old tasks in general.
    add_row(task_type::meeting, QVariant(), QStringLiteral("1405/05/30"), time, task_status::open);
    add_row(task_type::meeting, QVariant(), QStringLiteral("1405/06/03"), time, task_status::open);
    add_row(task_type::meeting, QVariant(), QStringLiteral("1399/01/01"), time, task_status::open);
    // From here each row is on the right day or has no day, and fails for one reason: done,
    // another or no type, a blank or missing hour, an empty or missing date.
    add_row(task_type::meeting, QVariant(), day, time, task_status::done);
    add_row(task_type::letter, QVariant(), day, time, task_status::open);
    add_row(task_type::other, QVariant(), day, time, task_status::open);
    add_row(QVariant(), QVariant(), day, time, task_status::open);
    add_row(task_type::meeting, QVariant(), day, QStringLiteral("   "), task_status::open);
    add_row(task_type::meeting, QVariant(), day, QVariant(), task_status::open);
    add_row(task_type::webinar, QVariant(), QString(QLatin1String("")), time, task_status::open);
    add_row(task_type::webinar, QVariant(), QVariant(), time, task_status::open);

    const auto rows = TrayNotificationManager::get_active_events(at(14, 20));
    QSet<qint64> got;
    for (const auto &row : rows)
        got << row.id;
    // Compared as sets, so the order of the rows is not part of what is promised.
    QCOMPARE(got, wanted);

    // Picks the one webinar of the day itself, as the other wanted webinar is dated tomorrow. The
    // set comparison above has already made sure that this row is present, so the loop cannot pass
    // by finding nothing.
    for (const auto &row : rows) {
        if (row.task_type != task_type::webinar || row.event_date.toString() != day)
            continue;
        QCOMPARE(row.title, QStringLiteral("ردیف"));
        QCOMPARE(row.sender.toString(), QStringLiteral("خانم رضایی"));
        QCOMPARE(row.event_date.toString(), day);
        QCOMPARE(row.event_time.toString(), time);
        QCOMPARE(row.status.toString(), task_status::waiting);
    }

    // No tasks table at all: an empty list, not an error.
    test_env::fresh_data_folder();
    // The new folder gets no schema this time.
    QVERIFY(TrayNotificationManager::get_active_events(at(14, 20)).isEmpty());
}

void TestReminders::reminders_across_midnight_data()
{
    // The check reads only the days around now, so an event on the far side of midnight must
    // still be among them.
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("expected");
    // At 23:55 an event at 00:05 the next day is 600 seconds away, inside the early window
    // although its date is tomorrow's.
    const QDateTime late = at(23, 55);
    const QDateTime early_next = QDateTime(QDate(2026, 8, 24), QTime(0, 1));
    QTest::newRow("tomorrow just after midnight, seen before it")
        << QStringLiteral("1405/06/02") << QStringLiteral("00:05") << late << early_meeting;
    // 24:00 is accepted as an hour and means midnight at the end of the stored day; from 23:50
    // that is 600 seconds ahead.
    QTest::newRow("24:00 of today, seen before it") << event_day << QStringLiteral("24:00") << at(23, 50)
                                                    << early_meeting;
    // 24:00 of 23 August is 00:00 of the 24th, and one minute later is the last second of the
    // start window. The event's stored date is by then yesterday.
    QTest::newRow("24:00 of yesterday, seen just after it")
        << event_day << QStringLiteral("24:00") << early_next << start_meeting;
    // Also 60 seconds after the moment, here with a plain hour whose day has just ended.
    QTest::newRow("late yesterday, seen just after midnight")
        << event_day << QStringLiteral("23:59") << QDateTime(QDate(2026, 8, 24), QTime(0, 0)) << start_meeting;
}

void TestReminders::reminders_across_midnight()
{
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(QDateTime, now);
    QFETCH(QString, expected);
    add_event(task_type::meeting, QStringLiteral("جلسه"), time, QString(), date);
    TrayNotificationManager manager(qApp);
    Recorder seen(manager);

    app_clock::set_now(now);
    manager.check_events();
    QCOMPARE(seen.titles(), QStringList({expected}));
}

void TestReminders::clock_pinned_around_the_moment_data()
{
    // A follow-up's hour is reminded in the windows of a meeting's time.
    QTest::addColumn<bool>("follow_up");
    QTest::addColumn<int>("minutes");   // from the moment, 10:00; negative before it
    QTest::addColumn<QString>("expected");
    // The same six offsets for both kinds, so a change to the windows of one kind alone makes its
    // rows fail.
    for (const bool follow_up : {true, false}) {
        const QString early = follow_up ? early_follow_up : early_meeting;
        const QString start = follow_up ? start_follow_up : start_meeting;
        const QByteArray kind = follow_up ? "follow-up hour" : "meeting";
        QTest::newRow(kind + ", 11 minutes before") << follow_up << -11 << QString();
        QTest::newRow(kind + ", 10 minutes before") << follow_up << -10 << early;
        // 540 seconds before, the last second of the early window; ten minutes is inside it and
        // eleven, at 660 seconds, is not.
        QTest::newRow(kind + ", 9 minutes before") << follow_up << -9 << early;
        QTest::newRow(kind + ", at the moment") << follow_up << 0 << start;
        // 60 seconds after, the last second of the start window, so two minutes after gives
        // nothing.
        QTest::newRow(kind + ", 1 minute after") << follow_up << 1 << start;
        QTest::newRow(kind + ", 2 minutes after") << follow_up << 2 << QString();
    }
}

void TestReminders::clock_pinned_around_the_moment()
{
    QFETCH(bool, follow_up);
    QFETCH(int, minutes);
    QFETCH(QString, expected);
    // Follow-up and event take their moment from different columns, which is why each kind has its
    // own way of being stored.
    if (follow_up)
        add_follow_up(QStringLiteral("تماس"), QStringLiteral("10:00"));
    else
        add_event(task_type::meeting, QStringLiteral("جلسه"), QStringLiteral("10:00"));
    TrayNotificationManager manager(qApp);
    Recorder seen(manager);

    app_clock::set_now(at(10, 0).addSecs(minutes * 60));
    manager.check_events();
    QCOMPARE(seen.titles(), expected.isEmpty() ? QStringList() : QStringList({expected}));
}

// Two whole days of checks every 20 seconds over meetings and follow-up hours, some done, one
// done between its two reminders, one without an hour: each reminder comes once, at the first
// check of its window, and nothing else comes.
void TestReminders::two_days_swept()
{
    const QString day_two = QStringLiteral("1405/06/02");
    const QString day_three = QStringLiteral("1405/06/03");
    // The id is kept for the alert keys compared at the end.
    const qint64 call = add_follow_up(QStringLiteral("تماس با بیمه"), QStringLiteral("10:00"),
                                      QStringLiteral("خانم رضایی"));
    add_event(task_type::meeting, QStringLiteral("جلسه بودجه"), QStringLiteral("14:30"));
    add_follow_up(QStringLiteral("پیگیری دیرهنگام"), QStringLiteral("23:55"));
    add_follow_up(QStringLiteral("پیگیری صبح"), QStringLiteral("09:05"), QString(), day_two);
    // Due at 15:00 on the second day and marked done at 14:52, after its early window closed at
    // 14:51 and before its start window opens at 14:59:30.
    const qint64 done_midway = add_follow_up(QStringLiteral("انجام در میانه"), QStringLiteral("15:00"), QString(), day_two);
    // The early window opens at 23:54:30 on the second day, within the sweep; the start window
    // opens at 00:04:30 on the third, after it.
    add_event(task_type::webinar, QStringLiteral("وبینار بامداد"), QStringLiteral("00:05"), QString(), day_three);
    update_task(QStringLiteral("status"), task_status::done,
                add_follow_up(QStringLiteral("انجام‌شده"), QStringLiteral("11:00")));
    update_task(QStringLiteral("status"), task_status::done,
                add_event(task_type::meeting, QStringLiteral("جلسه انجام‌شده"), QStringLiteral("16:00")));
    add_follow_up(QStringLiteral("بدون ساعت"), QString());
    TrayNotificationManager manager(qApp);
    Recorder seen(manager);

    const QDateTime from = at(0, 0);
    const QDateTime done_at = QDateTime(QDate(2026, 8, 24), QTime(14, 52));
    walk(manager, from, done_at);
    update_task(QStringLiteral("status"), task_status::done, done_midway);
    // The done time lies on the 20-second grid that began at midnight, so continuing one step
    // later keeps both walks on one grid and the expected times can be counted from `from`
    // throughout.
    walk(manager, done_at.addSecs(20), QDateTime(QDate(2026, 8, 24), QTime(23, 59, 40)));

    struct Expected {
        QDateTime at;
        QString title;
    };
    QList<Expected> expected;
    // Works out the expected times independently of the manager. For 10:00 the early window opens
    // at 09:49:30, so the first check in it is 09:49:40, and the start reminder comes at 09:59:40.
    // An empty start title means that just the early reminder is expected.
    const auto reminded = [&](const QDateTime &moment, const QString &early, const QString &start) {
        expected.append({first_check_from(from, moment.addSecs(-630)), early});
        if (!start.isEmpty())
            expected.append({first_check_from(from, moment.addSecs(-30)), start});
    };
    reminded(at(10, 0), early_follow_up, start_follow_up);
    reminded(at(14, 30), early_meeting, start_meeting);
    reminded(at(23, 55), early_follow_up, start_follow_up);
    reminded(QDateTime(QDate(2026, 8, 24), QTime(9, 5)), early_follow_up, start_follow_up);
    reminded(QDateTime(QDate(2026, 8, 24), QTime(15, 0)), early_follow_up, QString());
    reminded(QDateTime(QDate(2026, 8, 25), QTime(0, 5)), QStringLiteral("یادآوری وبینار"), QString());
    // Puts the list in the order in which messages arrive, so the calls above may stand in any
    // order.
    std::sort(expected.begin(), expected.end(), [](const Expected &a, const Expected &b) { return a.at < b.at; });

    // Ten messages: two for each of four tasks, one for the task done midway and one for the
    // webinar. The done tasks and the one without an hour would make the count too high if they
    // were reminded of.
    QCOMPARE(seen.messages.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QCOMPARE(seen.messages[i].at, expected[i].at);
        QCOMPARE(seen.messages[i].title, expected[i].title);
    }
    QCOMPARE(seen.sounds, int(expected.size()));
    // The follow-up of 10:00 comes first in the sweep, so the first two messages are its own. They
    // also show that the person's name is added for follow-ups.
    QCOMPARE(seen.messages[0].text, QStringLiteral("۱۰ دقیقه دیگر: تماس با بیمه\nساعت: 10:00\nشخص مرتبط: خانم رضایی"));
    QCOMPARE(seen.messages[1].text, QStringLiteral("اکنون زمان پیگیری است:\nتماس با بیمه\nساعت: 10:00\nشخص مرتبط: خانم رضایی"));
    const QString key = QString::number(call) + QStringLiteral("|2026-08-23T10:00:00");
    // Follow-up alerts use the same key form as meetings, built from the follow-up moment.
    QVERIFY(manager.sent_alerts.contains(key + QStringLiteral("|10min")));
    QVERIFY(manager.sent_alerts.contains(key + QStringLiteral("|now")));
}

void TestReminders::snoozed_reminder_data()
{
    // Pressed at 14:32 for a task of 14:30.
    QTest::addColumn<bool>("follow_up");
    QTest::addColumn<QString>("meanwhile");   // "done", "pressed again at 14:36", "slept until …"
    // Pressing at 14:32 asks for 14:42. The checks run at 14:41:20, 14:41:40 and 14:42:00, and the
    // reminder comes at the second, slightly ahead of the time asked for, as a start reminder
    // does.
    QTest::addColumn<QDateTime>("expected_at");   // null: no message
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("meeting") << false << QString() << at(14, 41, 40) << early_meeting
                             << QStringLiteral("یادآوری دوباره: جلسه بودجه\nساعت: 14:30\nشخص مرتبط: آقای احمدی");
    QTest::newRow("follow-up hour") << true << QString() << at(14, 41, 40) << early_follow_up
                                    << QStringLiteral("یادآوری دوباره: تماس با بیمه\nساعت: 14:30\nشخص مرتبط: آقای احمدی");
    // The second press replaces the first: 14:36 plus ten minutes is 14:46, shown at 14:45:40,
    // with nothing at 14:41:40.
    QTest::newRow("pressed again") << false << QStringLiteral("pressed again at 14:36") << at(14, 45, 40)
                                   << early_meeting
                                   << QStringLiteral("یادآوری دوباره: جلسه بودجه\nساعت: 14:30\nشخص مرتبط: آقای احمدی");
    QTest::newRow("done meanwhile") << true << QStringLiteral("done") << QDateTime() << QString() << QString();
    // Asked for, so shown late, saying so.
    QTest::newRow("the computer slept past it")
        << false << QStringLiteral("slept until 15:30") << at(15, 30) << early_meeting
        << QStringLiteral("یادآوری دوباره، با تأخیر: جلسه بودجه\nساعت: 14:30\nشخص مرتبط: آقای احمدی\n"
                          "این یادآوری برای 14:42 خواسته شده بود.");
    // Once the day has changed, the late note gives the date as well as the hour; on the same day
    // the hour alone is enough.
    QTest::newRow("slept until the next morning")
        << true << QStringLiteral("slept until 08:00 the next day") << at(8, 0).addDays(1) << early_follow_up
        << QStringLiteral("یادآوری دوباره، با تأخیر: تماس با بیمه\nساعت: 14:30\nشخص مرتبط: آقای احمدی\n"
                          "این یادآوری برای 1405/06/01 14:42 خواسته شده بود.");
}

void TestReminders::snoozed_reminder()
{
    QFETCH(bool, follow_up);
    QFETCH(QString, meanwhile);
    QFETCH(QDateTime, expected_at);
    QFETCH(QString, title);
    QFETCH(QString, text);
    const QString person = QStringLiteral("آقای احمدی");
    const qint64 id = follow_up ? add_follow_up(QStringLiteral("تماس با بیمه"), QStringLiteral("14:30"), person)
                                : add_event(task_type::meeting, QStringLiteral("جلسه بودجه"), QStringLiteral("14:30"), person);
    TrayNotificationManager manager(qApp);
    Recorder seen(manager);

    // The clock has to be set before the press, because the ten minutes count from it. 14:32 is
    // also past 14:31, so the task's own start reminder can no longer mix with the repeated one.
    app_clock::set_now(at(14, 32));
    snooze::remind_later(int(id));
    QDateTime from = at(14, 32, 20);
    // These texts must match the data rows letter for letter; one that matches no branch would run
    // as the plain case.
    if (meanwhile == QLatin1String("pressed again at 14:36")) {
        walk(manager, from, at(14, 36));
        // The walk left the clock one step past 14:36, so it is put back to have the press fall on
        // the minute.
        app_clock::set_now(at(14, 36));
        snooze::remind_later(int(id));
        from = at(14, 36, 20);
    } else if (meanwhile == QLatin1String("done")) {
        update_task(QStringLiteral("status"), task_status::done, id);
    } else if (meanwhile == QLatin1String("slept until 15:30")) {
        // Sleep is played by a gap: no check runs between the press and this time.
        from = at(15, 30);
    } else if (meanwhile == QLatin1String("slept until 08:00 the next day")) {
        from = at(8, 0).addDays(1);
    }
    // Thirty minutes is well beyond the snooze time, so a reminder that came twice would be
    // counted.
    walk(manager, from, from.addSecs(30 * 60));

    QCOMPARE(seen.messages.size(), expected_at.isNull() ? 0 : 1);
    if (!expected_at.isNull()) {
        QCOMPARE(seen.messages[0].at, expected_at);
        QCOMPARE(seen.messages[0].title, title);
        QCOMPARE(seen.messages[0].text, text);
    }
    // A snooze is used up when it is shown, and also dropped when its task was done in the
    // meantime.
    QVERIFY(snooze::pending().isEmpty());
}

// The test class is declared in this source file, so the code moc generates for Q_OBJECT has to be
// included here, after the class.
KAVIMOR_TEST_MAIN(TestReminders)
#include "tst_reminders.moc"
