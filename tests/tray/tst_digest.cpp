// The daily digest: at the first check of a day, once per day per data folder, what the day holds.
#include "store/app_state.h"
#include "store/clock.h"
#include "store/connection.h"
#include "store/paths.h"
#include "store/vocabulary.h"
#include "support/test_env.h"
#include "support/write_faults.h"
#include "tray/notifications.h"

#include <QApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTimer>

namespace {

// 1405/06/01 is 2026-08-23.
const QString today = QStringLiteral("1405/06/01");
// On 2026-08-23 these are a day that is due, a day still ahead and a day gone by.
// once_per_day_per_data_folder() later moves the clock to 2026-08-24, where `tomorrow` becomes the
// due day.
const QString tomorrow = QStringLiteral("1405/06/02");
const QString earlier = QStringLiteral("1405/05/20");
// Eight o'clock is well before the 10:00 that insert() gives each row, so no event reminder is due
// yet and the digest is the one message to expect.
const QDateTime morning(QDate(2026, 8, 23), QTime(8, 0));
const QString digest_title = QStringLiteral("کارهای امروز");

// One task: type, status (null for NULL), next_follow_date, event_date.
QVariant row(const QString &type, const QVariant &status, const QString &follow, const QString &event = QString())
{
    return QVariantList{type, status, follow, event};
}

// Binds the four values of row() by position, so their order there must match the placeholders
// here. Title and hour are the same for each row; a row without an event date has an hour too, and
// it must not be counted as an event for that.
void insert(const QVariantList &rows)
{
    Connection db;
    for (const QVariant &r : rows) {
        const QVariantList values = r.toList();
        db.exec(QStringLiteral("INSERT INTO tasks (title, task_type, status, next_follow_date, event_date, event_time) "
                               "VALUES ('کار', ?, ?, ?, ?, '10:00')"),
                values);
    }
    db.commit();
}

// Keeps only messages with the digest's title, since event reminders come through the same signal.
// Its arguments are title, text and duration in milliseconds, in that order.
QStringList digests(const QSignalSpy &shown)
{
    QStringList texts;
    for (const QList<QVariant> &message : shown) {
        if (message[0].toString() == digest_title)
            texts << message[1].toString();
    }
    return texts;
}

} // namespace

class TestDigest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("qt.core.qobject.connect.warning=false"));
    }
    // Qt Test runs this before each data row as well as each plain case, so no row sees the day
    // another has recorded. The folder comes first, because create_schema() works in whatever data
    // folder is current.
    void init()
    {
        test_env::fresh_data_folder();
        test_env::create_schema();
        app_clock::set_now(morning);
    }
    void cleanup() { app_clock::reset(); }

    void counts_in_the_message_data();
    void counts_in_the_message();
    void once_per_day_per_data_folder();
    void first_start_tells_at_the_first_check();
    void file_that_cannot_record_it();
    void unreadable_file_is_tried_again();
};

void TestDigest::counts_in_the_message_data()
{
    QTest::addColumn<QVariantList>("rows");
    QTest::addColumn<QString>("expected");   // empty: no message
    const QVariant open = task_status::open, waiting = task_status::waiting, done = task_status::done, none;
    // What no part of the digest counts: done today, tomorrow's, an event of an earlier day.
    const QVariantList noise = {row(task_type::letter, done, today), row(task_type::call, open, tomorrow),
                                row(task_type::meeting, open, QString(), tomorrow),
                                row(task_type::meeting, open, QString(), earlier)};
    // The letter, call and other task due today, with the statuses open, waiting and NULL, make
    // the 3 follow-ups. One meeting and one webinar are counted apart, and the call and the note
    // of 1405/05/20 make the 2 overdue. The noise adds nothing: an open meeting of an earlier day
    // is not overdue.
    QTest::newRow("every part")
        << noise + QVariantList{row(task_type::letter, open, today), row(task_type::call, waiting, today),
                                row(task_type::other, none, today), row(task_type::meeting, open, QString(), today),
                                row(task_type::webinar, waiting, QString(), today), row(task_type::call, open, earlier),
                                row(task_type::note, none, earlier)}
        << QStringLiteral("3 پیگیری امروز، 1 جلسه، 1 وبینار، 2 عقب‌افتاده");
    QTest::newRow("only the overdue") << noise + QVariantList{row(task_type::call, open, earlier)}
                                      << QStringLiteral("1 عقب‌افتاده");
    // A NULL status counts as not done, so both meetings are counted, and the parts that come to
    // zero are left out of the text.
    QTest::newRow("only meetings")
        << noise + QVariantList{row(task_type::meeting, open, QString(), today), row(task_type::meeting, none, QString(), today)}
        << QStringLiteral("2 جلسه");
    QTest::newRow("nothing due") << noise << QString();
    QTest::newRow("an empty file") << QVariantList() << QString();
}

void TestDigest::counts_in_the_message()
{
    QFETCH(QVariantList, rows);
    QFETCH(QString, expected);
    insert(rows);
    TrayNotificationManager manager(qApp);
    QSignalSpy shown(&manager, &TrayNotificationManager::message_shown);
    QSignalSpy sounds(&manager, &TrayNotificationManager::sound_played);

    manager.check_digest();
    QCOMPARE(digests(shown), expected.isEmpty() ? QStringList() : QStringList{expected});
    // Counts all messages, whatever their title, so a reminder sent beside the digest would fail
    // here.
    QCOMPARE(shown.size(), expected.isEmpty() ? 0 : 1);
    QCOMPARE(sounds.size(), expected.isEmpty() ? 0 : 1);
    if (!expected.isEmpty())
        QCOMPARE(shown[0][2].toInt(), 9000);
    // Told or not, the day is done with.
    QCOMPARE(digest_shown_on(), today);
}

void TestDigest::once_per_day_per_data_folder()
{
    // Seen from 1405/06/01 this is one follow-up. Seen from 1405/06/02 the two letters are due and
    // the call, still open, has become the one overdue task.
    insert({row(task_type::call, task_status::open, today), row(task_type::letter, task_status::open, tomorrow),
            row(task_type::letter, task_status::open, tomorrow)});
    {
        // This manager is gone at the end of the block, so the silence of the next one must come
        // from the day recorded in the data folder.
        TrayNotificationManager first_start(qApp);
        QSignalSpy shown(&first_start, &TrayNotificationManager::message_shown);
        first_start.check_digest();
        first_start.check_digest();
        QCOMPARE(digests(shown), QStringList{QStringLiteral("1 پیگیری امروز")});
    }

    // A second start the same day says nothing; the day turning while it runs tells the new day.
    TrayNotificationManager second_start(qApp);
    QSignalSpy shown(&second_start, &TrayNotificationManager::message_shown);
    app_clock::set_now(morning.addSecs(4 * 3600));
    second_start.check_digest();
    QVERIFY(shown.isEmpty());
    // Ten seconds past midnight with the same manager still running: the recorded day no longer
    // matches, so the first check tells the new day and the second finds it told.
    app_clock::set_now(QDateTime(QDate(2026, 8, 24), QTime(0, 0, 10)));
    second_start.check_digest();
    second_start.check_digest();
    QCOMPARE(digests(shown), QStringList{QStringLiteral("2 پیگیری امروز، 1 عقب‌افتاده")});
    QCOMPARE(digest_shown_on(), tomorrow);

    // Another data folder has a digest of its own.
    test_env::fresh_data_folder();
    test_env::create_schema();
    // The clock still stands at 2026-08-24, so a task dated 1405/06/02 is today's follow-up here.
    insert({row(task_type::call, task_status::open, tomorrow)});
    TrayNotificationManager other_folder(qApp);
    QSignalSpy other_shown(&other_folder, &TrayNotificationManager::message_shown);
    other_folder.check_digest();
    QCOMPARE(digests(other_shown), QStringList{QStringLiteral("1 پیگیری امروز")});
}

void TestDigest::first_start_tells_at_the_first_check()
{
    insert({row(task_type::meeting, task_status::open, QString(), today)});
    TrayNotificationManager manager(qApp);
    QSignalSpy shown(&manager, &TrayNotificationManager::message_shown);
    QVERIFY(shown.isEmpty());
    // Only the construction's early check, 2.5 seconds after start, is left to tell it; the
    // wait's limit is a safety net, not a measure.
    manager.timer->stop();
    // The wait runs the event loop, which the manager's timers need in order to fire. The test
    // clock stays at 08:00 meanwhile, so the 10:00 meeting cannot add a reminder of its own.
    QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 30000);
    QCOMPARE(digests(shown), QStringList{QStringLiteral("1 جلسه")});
}

void TestDigest::file_that_cannot_record_it()
{
    // The day cannot be written: the digest still comes, once in this run.
    insert({row(task_type::call, task_status::open, today)});
    // The condition 1 holds for any row, so each insert into app_state is aborted while the tasks
    // stay readable.
    write_faults::fail_on(QStringLiteral("INSERT"), QStringLiteral("app_state"), QStringLiteral("1"));
    TrayNotificationManager manager(qApp);
    QSignalSpy shown(&manager, &TrayNotificationManager::message_shown);
    manager.check_digest();
    manager.check_digest();
    QCOMPARE(digests(shown), QStringList{QStringLiteral("1 پیگیری امروز")});
    // Nothing was recorded, so the second check kept quiet because of what the running program
    // remembers, not because of a stored day.
    QCOMPARE(digest_shown_on(), QString());
}

void TestDigest::unreadable_file_is_tried_again()
{
    insert({row(task_type::call, task_status::open, today)});
    TrayNotificationManager manager(qApp);
    QSignalSpy shown(&manager, &TrayNotificationManager::message_shown);

    const QString aside = DB_FILE() + QStringLiteral(".aside");
    QVERIFY(QFile::rename(DB_FILE(), aside));
    {
        // The block closes the file, so its bytes are written before the check opens it. A file of
        // 4096 letters x has no SQLite header, and reading it as a database fails.
        QFile garbage(DB_FILE());
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray(4096, 'x'));
    }
    manager.check_digest();
    QVERIFY(shown.isEmpty());

    // The garbage has to be removed first, because QFile::rename does not overwrite an existing
    // file.
    QVERIFY(QFile::remove(DB_FILE()));
    QVERIFY(QFile::rename(aside, DB_FILE()));
    // The failed check must not have used up the day, or this one would stay silent.
    manager.check_digest();
    QCOMPARE(digests(shown), QStringList{QStringLiteral("1 پیگیری امروز")});
}

// The Q_OBJECT class is defined in this .cpp, so the generated moc code is included after it,
// where the definition is already known.
KAVIMOR_TEST_MAIN(TestDigest)
#include "tst_digest.moc"
