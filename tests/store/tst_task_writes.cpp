/*
 * Checks that writes to the task store change exactly the rows and columns they should, in one
 * transaction each, and send a change notice only once the change is committed. Before a test or
 * data row runs, the store gets a fresh folder and schema and the clock is pinned to one day, so
 * ids, dates and priorities can be compared as fixed values. Tests insert rows directly, call the
 * store function, then read the table back through a separate connection and compare whole rows.
 * Failures are provoked with a trigger that refuses a chosen statement, a second thread that holds
 * the write lock, and a damaged database page. The write paths are also reachable by name, so the
 * notice and lock tests can run the same checks over all of them.
 */
#include "store/change_notice.h"
#include "store/clock.h"
#include "store/connection.h"
#include "store/dates.h"
#include "store/paths.h"
#include "store/save_task.h"
#include "store/task_writes.h"
#include "store/vocabulary.h"
#include "support/test_env.h"
#include "support/test_files.h"
#include "support/write_faults.h"

#include <QApplication>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <functional>

namespace {

// The day init() pins the clock to, in the form the store writes. Stored dates are compared with
// it as text, so the two must be changed together.
const QString today = QStringLiteral("1405/09/29");

// Inserts the row directly rather than through save_followup, so the task itself is not moved. A
// null `next` is bound as it is, which lets the restore tests store NULL as well as blank text.
// All rows share one follow_date, so that column alone cannot order them.
void insert_followup(int task_id, const QVariant &next)
{
    Connection db(Connection::Mode::write);
    db.exec(QStringLiteral("INSERT INTO followups (task_id, follow_date, person, result, next_follow_date) "
                           "VALUES (?, '1405/07/01', 'شخص', 'نتیجه', ?)"),
            {task_id, next});
    // The helpers below open connections of their own, so the row has to be committed before they
    // can see it.
    db.commit();
}

// Returns the whole row keyed by column name, read by SELECT * so that a new column is compared
// without a change here. An id with no row gives an empty map, which the tests use as proof that a
// task is gone.
QVariantMap task(int id)
{
    Connection db;
    QSqlQuery query = db.exec(QStringLiteral("SELECT * FROM tasks WHERE id = ?"), {id});
    QVariantMap row;
    if (next_row(query)) {
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i)
            row.insert(record.fieldName(i), query.value(i));
    }
    return row;
}

int count(const QString &sql, const QVariantList &params = {})
{
    Connection db;
    return db.scalar(sql, params).toInt();
}

int followups_of(int task_id) { return count(QStringLiteral("SELECT COUNT(*) FROM followups WHERE task_id = ?"), {task_id}); }

// Holds the write lock from another connection, on a thread of its own, for `hold_ms`, then
// commits a change of its own; the constructor returns once the lock is held.
class LockHolder : public QThread {
public:
    // The path is read here, on the caller's thread, before the new thread starts. The acquire()
    // blocks until run() releases the semaphore, so a write made after construction is certain to
    // meet the other transaction.
    explicit LockHolder(int hold_ms) : _file(DB_FILE()), _hold_ms(hold_ms)
    {
        start();
        _held.acquire();
    }
    // run() uses the members and QThread must not be destroyed while running, so the thread is
    // joined before they go away.
    ~LockHolder() override { wait(); }
    // Set on the holder's thread without a lock; read it only after wait() has returned.
    bool committed = false;

protected:
    void run() override
    {
        // A Qt database connection may be used only on the thread that made it, hence one with its
        // own name. The inner block ends the lives of `db` and `query` before removeDatabase,
        // which expects that nothing still uses the connection.
        const QString name = QStringLiteral("lock_holder");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(_file);
            db.open();
            QSqlQuery query(db);
            // IMMEDIATE takes the write lock at once; a plain BEGIN would put it off until the
            // first write.
            query.exec(QStringLiteral("BEGIN IMMEDIATE"));
            query.exec(QStringLiteral("INSERT INTO tasks (title) VALUES ('written by another program')"));
            // Released after the insert and before the sleep, so the caller goes on while the lock
            // is held and the new row is still uncommitted.
            _held.release();
            msleep(_hold_ms);
            committed = query.exec(QStringLiteral("COMMIT"));
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

private:
    QString _file;
    int _hold_ms;
    QSemaphore _held;
};

using Write = std::function<void(int task_id)>;

// Every write path of the store, by name, for the tables that run each of them.
Write write_named(const QString &name)
{
    // Names are matched exactly, and one that matches no branch falls through to the new-task
    // write at the end. A name added to write_names therefore needs a branch here, or its row
    // would test the wrong write. A failing QCOMPARE inside a lambda returns from that lambda
    // only; the calling test carries on with the failure recorded.
    if (name == QLatin1String("mark done"))
        return [](int id) { QCOMPARE(mark_task_done(id), WriteResult::written); };
    if (name == QLatin1String("restore"))
        return [](int id) {
            // Restoring changes only a task that is done, so it is marked done first. This makes
            // two commits, which is why the notice test expects two notices for this name.
            mark_task_done(id);
            QCOMPARE(restore_task(id), WriteResult::written);
        };
    if (name == QLatin1String("delete"))
        return [](int id) { QCOMPARE(delete_task(id), WriteResult::written); };
    if (name == QLatin1String("follow-up"))
        return [](int id) {
            QCOMPARE(save_followup(id, {.follow_date = today, .person = QStringLiteral("آقای محمدی"),
                                        .result = QStringLiteral("پاسخ داد"), .next_follow_date = QStringLiteral("1405/10/05")}),
                     WriteResult::written);
        };
    if (name == QLatin1String("edit"))
        return [](int id) { QCOMPARE(update_task(id, {.title = QStringLiteral("عنوان تازه")}), WriteResult::written); };
    // The pair is the task's id and the priority it was shown with. The first place gets 1000, so
    // a shown 0 differs and the row is really written.
    if (name == QLatin1String("reorder"))
        return [](int id) { save_order({{id, 0}}); };
    // Ignores the id it is given: the write adds a task beside the existing one.
    return [](int) {
        save_task({.title = QStringLiteral("کار تازه"),
                   .task_type = task_type::call,
                   .create_date = today,
                   .next_follow_date = today});
    };
}

// Each name becomes one data row in the notice test and in the lock test. "new task" is the one
// that write_named reaches by its fallback.
const QStringList write_names = {QStringLiteral("mark done"), QStringLiteral("restore"), QStringLiteral("delete"),
                                 QStringLiteral("follow-up"), QStringLiteral("edit"),    QStringLiteral("reorder"),
                                 QStringLiteral("new task")};

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name without the ending, which then runs once per row and reads its cells with QFETCH,
// so column names and types must agree between the two.
class TestTaskWrites : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and again before each data row, so no row sees tasks, triggers or
    // damage left by another. The folder must come before the schema that is created in it.
    void init()
    {
        test_env::fresh_data_folder();
        test_env::create_schema();
        app_clock::set_now(QDateTime(QDate(2026, 12, 20), QTime(10, 0)));   // 1405/09/29
    }
    // Runs after a failed row too, so the pinned clock never carries over.
    void cleanup() { app_clock::reset(); }

    void mark_done_data();
    void mark_done();
    void restore_rule_data();
    void restore_rule();
    void restore_leaves_a_task_not_done();
    void delete_takes_the_followups();
    void followup_moves_the_task();
    void edit_writes_only_the_given_fields();
    void missing_task_data();
    void missing_task();
    void order_writes_only_what_changes();
    void done_makes_the_next_occurrence_data();
    void done_makes_the_next_occurrence();
    void restore_removes_an_untouched_occurrence_data();
    void restore_removes_an_untouched_occurrence();

    void notice_after_each_commit_data();
    void notice_after_each_commit();
    void later_statement_fails_data();
    void later_statement_fails();
    void date_rewrite_is_one_transaction();
    void writes_wait_for_another_writer_data();
    void writes_wait_for_another_writer();
    void rows_cut_short_by_a_damaged_page_throw();
};

void TestTaskWrites::mark_done_data()
{
    // Status and done date are QVariant columns so that a row can store NULL, which a QString
    // could not tell from empty text.
    QTest::addColumn<QVariant>("status");
    QTest::addColumn<QVariant>("done_date");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("stored_done_date");
    QTest::newRow("open") << QVariant(task_status::open) << QVariant() << int(WriteResult::written) << today;
    QTest::newRow("waiting") << QVariant(task_status::waiting) << QVariant() << int(WriteResult::written) << today;
    QTest::newRow("no status counts as not done") << QVariant() << QVariant() << int(WriteResult::written) << today;
    // Marking a done task again must not move its day: 1405/09/10 stays although today is
    // 1405/09/29, and the result is unchanged rather than written.
    QTest::newRow("already done keeps its day") << QVariant(task_status::done) << QVariant(QStringLiteral("1405/09/10"))
                                                << int(WriteResult::unchanged) << QStringLiteral("1405/09/10");
}

void TestTaskWrites::mark_done()
{
    QFETCH(QVariant, status);
    QFETCH(QVariant, done_date);
    QFETCH(int, result);
    QFETCH(QString, stored_done_date);
    const int id = test_env::insert_task({{QStringLiteral("status"), status}, {QStringLiteral("done_date"), done_date}});
    QCOMPARE(int(mark_task_done(id)), result);
    const QVariantMap row = task(id);
    QCOMPARE(row.value("status").toString(), task_status::done);
    QCOMPARE(row.value("done_date").toString(), stored_done_date);
}

void TestTaskWrites::restore_rule_data()
{
    // The rows spell out the order in which a restored task gets its next date: its own date or
    // text, then the latest follow-up that has one, then the deadline, then today. Meetings and
    // webinars stand outside this and keep what they had.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QVariant>("next");
    QTest::addColumn<QVariant>("deadline");
    QTest::addColumn<QVariantList>("followup_next");   // oldest first
    QTest::addColumn<QVariant>("expected");

    const QString a = QStringLiteral("1405/08/01");
    const QString b = QStringLiteral("1405/08/15");
    const QString deadline = QStringLiteral("1405/10/01");
    QTest::newRow("next date kept") << task_type::letter << QVariant(QStringLiteral("1405/07/07")) << QVariant(deadline)
                                    << QVariantList{a, b} << QVariant(QStringLiteral("1405/07/07"));
    QTest::newRow("next date kept, trimmed") << task_type::call << QVariant(QStringLiteral(" 1405/07/07 "))
                                             << QVariant(deadline) << QVariantList{} << QVariant(QStringLiteral("1405/07/07"));
    QTest::newRow("a real day in another writing, stored in the one form")
        << task_type::letter << QVariant(QStringLiteral("۱۴۰۵/۷/۷")) << QVariant(deadline) << QVariantList{}
        << QVariant(QStringLiteral("1405/07/07"));
    QTest::newRow("free text kept as it is") << task_type::letter << QVariant(QStringLiteral("بعد از عید"))
                                             << QVariant(deadline) << QVariantList{}
                                             << QVariant(QStringLiteral("بعد از عید"));
    // The follow-ups hold 1405/08/01, 1405/08/15 and empty text, in that order. The newest has no
    // date, so the one before it gives 1405/08/15, and the deadline 1405/10/01 is not reached.
    QTest::newRow("empty next: latest follow-up with a date")
        << task_type::letter << QVariant(QString()) << QVariant(deadline) << QVariantList{a, b, QString()} << QVariant(b);
    // Spaces and NULL both count as no date, in the task as in its follow-ups, so the search goes
    // back past two rows to 1405/08/01.
    QTest::newRow("blank next: blanks and nulls skipped")
        << task_type::note << QVariant(QStringLiteral("  ")) << QVariant(deadline)
        << QVariantList{a, QStringLiteral("  "), QVariant()} << QVariant(a);
    QTest::newRow("follow-up date trimmed") << task_type::letter << QVariant() << QVariant(deadline)
                                            << QVariantList{QStringLiteral(" 1405/08/15\t")} << QVariant(b);
    QTest::newRow("no follow-ups: the deadline") << task_type::other << QVariant(QString()) << QVariant(deadline)
                                                 << QVariantList{} << QVariant(deadline);
    // A deadline of one space is as good as none, so the last resort applies and the date becomes
    // 1405/09/29.
    QTest::newRow("neither: today") << task_type::letter << QVariant() << QVariant(QStringLiteral(" "))
                                    << QVariantList{QString()} << QVariant(today);
    // restore_rule turns the empty type into NULL before it inserts the task.
    QTest::newRow("null type counts as not an event") << QString() << QVariant() << QVariant() << QVariantList{}
                                                      << QVariant(today);
    // A follow-up and a deadline are both there to be taken, yet the date must stay NULL because a
    // meeting goes by its event date.
    QTest::newRow("meeting: next date untouched") << task_type::meeting << QVariant() << QVariant(deadline)
                                                  << QVariantList{a} << QVariant();
    QTest::newRow("webinar: empty next date stays empty") << task_type::webinar << QVariant(QString())
                                                          << QVariant() << QVariantList{} << QVariant(QString());
}

void TestTaskWrites::restore_rule()
{
    QFETCH(QString, type);
    QFETCH(QVariant, next);
    QFETCH(QVariant, deadline);
    QFETCH(QVariantList, followup_next);
    QFETCH(QVariant, expected);

    // The event date is filled in for all rows, whatever the type, so the comparison at the end
    // also shows that restoring leaves it alone.
    const int id = test_env::insert_task({{QStringLiteral("task_type"), type.isEmpty() ? QVariant() : QVariant(type)},
                                {QStringLiteral("next_follow_date"), next},
                                {QStringLiteral("deadline"), deadline},
                                {QStringLiteral("status"), task_status::done},
                                {QStringLiteral("done_date"), QStringLiteral("1405/09/10")},
                                {QStringLiteral("event_date"), QStringLiteral("1405/09/12")}});
    for (const QVariant &date : followup_next)
        insert_followup(id, date);
    // Read after the follow-ups are inserted, so any difference found later comes from
    // restore_task.
    QVariantMap before = task(id);
    QCOMPARE(restore_task(id), WriteResult::written);

    QVariantMap after = task(id);
    QCOMPARE(after.value("status").toString(), task_status::open);
    QVERIFY(after.value("done_date").isNull());
    // NULL and empty text give the same toString(), so nullness is compared on its own; the
    // meeting and webinar rows differ only in this.
    QCOMPARE(after.value("next_follow_date").isNull(), expected.isNull());
    QCOMPARE(after.value("next_follow_date").toString(), expected.toString());
    // Nothing else moves.
    for (const char *column : {"status", "done_date", "next_follow_date"}) {
        before.remove(QString::fromLatin1(column));
        after.remove(QString::fromLatin1(column));
    }
    QCOMPARE(after, before);
}

void TestTaskWrites::restore_leaves_a_task_not_done()
{
    // The empty next date is bait: if the restore rule ran on a task that is only waiting, the
    // date would be filled in and the status would turn to open.
    const int id = test_env::insert_task({{QStringLiteral("status"), task_status::waiting}, {QStringLiteral("next_follow_date"), QString()}});
    const QVariantMap before = task(id);
    QCOMPARE(restore_task(id), WriteResult::unchanged);
    QCOMPARE(task(id), before);
}

void TestTaskWrites::delete_takes_the_followups()
{
    const int id = test_env::insert_task();
    // The second task has a follow-up of its own, so a delete that was not limited to the one task
    // would show up in the counts below.
    const int other = test_env::insert_task();
    insert_followup(id, today);
    insert_followup(id, today);
    insert_followup(other, today);
    QCOMPARE(delete_task(id), WriteResult::written);
    QVERIFY(task(id).isEmpty());
    QCOMPARE(followups_of(id), 0);
    QCOMPARE(followups_of(other), 1);
    QVERIFY(!task(other).isEmpty());
}

void TestTaskWrites::followup_moves_the_task()
{
    const int id = test_env::insert_task();
    QCOMPARE(save_followup(id, {.follow_date = today, .person = QStringLiteral("آقای محمدی"),
                                .result = QStringLiteral("پاسخ داد"), .next_follow_date = QStringLiteral("1405/10/05"),
                                .next_follow_time = QStringLiteral("10:00")}),
             WriteResult::written);
    // The new follow-up moves the task to waiting, and its next date and time are copied to the
    // task, the time into follow_time.
    const QVariantMap row = task(id);
    QCOMPARE(row.value("status").toString(), task_status::waiting);
    QCOMPARE(row.value("next_follow_date").toString(), QStringLiteral("1405/10/05"));
    QCOMPARE(row.value("follow_time").toString(), QStringLiteral("10:00"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM followups WHERE task_id = ? AND follow_date = ? AND person = ? "
                                  "AND result = ? AND next_follow_date = ?"),
                   {id, today, QStringLiteral("آقای محمدی"), QStringLiteral("پاسخ داد"), QStringLiteral("1405/10/05")}),
             1);
}

void TestTaskWrites::edit_writes_only_the_given_fields()
{
    // Stored text that a form would never write back the same: it must survive untouched.
    const QString odd = QStringLiteral("  lead\u00A0nbsp\r\ncrlf\u2028line  ");
    // The description mixes outer spaces, a no-break space, a CRLF and a line separator, all of
    // which trimming or newline conversion would alter.
    const int id = test_env::insert_task({{QStringLiteral("description"), odd}, {QStringLiteral("file_path"), QVariant()}});
    QVariantMap before = task(id);

    // With no field given there is nothing to write, so the result is unchanged even though the
    // task exists.
    QCOMPARE(update_task(id, {}), WriteResult::unchanged);
    QCOMPARE(task(id), before);

    // A field left out is not the same as a field given as null: file_path is given here and
    // stored as NULL, while description is left out and must not be touched.
    QCOMPARE(update_task(id, {.sender = QStringLiteral("دفتر مرکزی"), .file_path = QVariant(),
                              .follow_time = QStringLiteral("09:30")}),
             WriteResult::written);
    QVariantMap after = task(id);
    QCOMPARE(after.value("sender").toString(), QStringLiteral("دفتر مرکزی"));
    QCOMPARE(after.value("follow_time").toString(), QStringLiteral("09:30"));
    QVERIFY(after.value("file_path").isNull());
    QCOMPARE(after.value("description").toString(), odd);
    // file_path is not removed from the maps, because it was NULL before and must still be NULL
    // after.
    for (const QString &column : {QStringLiteral("sender"), QStringLiteral("follow_time")}) {
        before.remove(column);
        after.remove(column);
    }
    QCOMPARE(after, before);
}

void TestTaskWrites::missing_task_data()
{
    QTest::addColumn<QString>("write");
    // Reorder and new task are left out because they are not aimed at one existing task whose
    // absence could be reported.
    for (const char *name : {"mark done", "restore", "delete", "follow-up", "edit"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestTaskWrites::missing_task()
{
    QFETCH(QString, write);
    const int other = test_env::insert_task();
    // Attached after the insert, so only the write under test can be counted.
    QSignalSpy notices(&ChangeNotice::instance(), &ChangeNotice::tasks_changed);
    // The fresh table holds a single task, so no row has this id.
    const int gone = 4242;
    const WriteResult result = write == QLatin1String("mark done") ? mark_task_done(gone)
                               : write == QLatin1String("restore") ? restore_task(gone)
                               : write == QLatin1String("delete")  ? delete_task(gone)
                               : write == QLatin1String("edit")    ? update_task(gone, {.title = QStringLiteral("x")})
                                                                   : save_followup(gone, {.next_follow_date = today});
    QCOMPARE(result, WriteResult::missing);
    QCOMPARE(notices.size(), 0);
    // Nothing is written anywhere for a task that is not there: no orphan follow-up either.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM followups")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tasks")), 1);
    QCOMPARE(task(other).value("status").toString(), task_status::open);
}

void TestTaskWrites::order_writes_only_what_changes()
{
    const int a = test_env::insert_task();
    const int b = test_env::insert_task();
    const int c = test_env::insert_task();
    // Places count down from 1000, so the first task shown gets the highest priority: 1000, 999,
    // 998. All three were shown with 0 and are all written.
    save_order({{a, 0}, {b, 0}, {c, 0}});
    QCOMPARE(task(a).value("priority").toInt(), 1000);
    QCOMPARE(task(b).value("priority").toInt(), 999);
    QCOMPARE(task(c).value("priority").toInt(), 998);

    // Rows shown with the priority they are to get are not written: a trigger that refuses any
    // write to a would fail the save if it were.
    write_faults::fail_on(QStringLiteral("UPDATE"), QStringLiteral("tasks"), QStringLiteral("NEW.id = %1").arg(a));
    QSignalSpy notices(&ChangeNotice::instance(), &ChangeNotice::tasks_changed);
    // The new order a, c, b asks for 1000, 999, 998. a is shown with 1000 and is skipped; c goes
    // from 998 to 999 and b from 999 to 998. Two rows change in one transaction, so there is one
    // notice, and it carries several_tasks instead of an id.
    save_order({{a, 1000}, {c, 998}, {b, 999}});
    QCOMPARE(task(c).value("priority").toInt(), 999);
    QCOMPARE(task(b).value("priority").toInt(), 998);
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.at(0).at(0).toInt(), ChangeNotice::several_tasks);

    // An order that changes nothing writes nothing and tells no one.
    save_order({{a, 1000}, {c, 999}, {b, 998}});
    // Still the single notice from the save before.
    QCOMPARE(notices.size(), 1);
}

void TestTaskWrites::done_makes_the_next_occurrence_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QVariant>("rule");
    QTest::addColumn<QString>("own_day");   // the event date of a meeting, else the follow-up date
    QTest::addColumn<QString>("next_day");  // empty: no next occurrence

    // Today is Sunday 1405/09/29; Azar has 30 days.
    QTest::newRow("weekly meeting on Saturday and Tuesday")
        << task_type::meeting << QVariant(QStringLiteral("weekly sat,tue")) << today << QStringLiteral("1405/10/01");
    // A day past the end of the month falls back to its last day: 31 becomes 30 in Azar. That is
    // still after 1405/09/29, so the task repeats in the same month.
    QTest::newRow("month day 31 falls on Azar 30")
        << task_type::letter << QVariant(QStringLiteral("monthly 31")) << today << QStringLiteral("1405/09/30");
    // The next day after 1405/09/20 would be 1405/09/21, long past by now. Missed days are skipped
    // and the first one not before today is used.
    QTest::newRow("a daily call done late comes back today")
        << task_type::call << QVariant(QStringLiteral("daily")) << QStringLiteral("1405/09/20") << today;
    // Ten days from 1405/09/29: one reaches 1405/09/30, and the other nine lead to 1405/10/09.
    QTest::newRow("a note without a day repeats from today")
        << task_type::note << QVariant(QStringLiteral("every 10 days")) << QString() << QStringLiteral("1405/10/09");
    // The last month of 1405 has 29 days, so day 30 falls back to 29.
    QTest::newRow("webinar every year") << task_type::webinar << QVariant(QStringLiteral("yearly 12/30")) << today
                                        << QStringLiteral("1405/12/29");
    // An unknown rule does not stop the task from being marked done; it just brings no new task.
    QTest::newRow("a rule this program does not write") << task_type::call << QVariant(QStringLiteral("hourly"))
                                                        << today << QString();
    QTest::newRow("no rule") << task_type::call << QVariant() << today << QString();
}

void TestTaskWrites::done_makes_the_next_occurrence()
{
    QFETCH(QString, type);
    QFETCH(QVariant, rule);
    QFETCH(QString, own_day);
    QFETCH(QString, next_day);
    // Events repeat by event_date and event_time, other types by next_follow_date and follow_time.
    // The same choice decides which columns the new task fills and which it leaves blank.
    const bool event = is_event_type(type);
    const QString day_column = event ? QStringLiteral("event_date") : QStringLiteral("next_follow_date");
    const QString time_column = event ? QStringLiteral("event_time") : QStringLiteral("follow_time");
    const int id = test_env::insert_task({{QStringLiteral("task_type"), type},
                                {QStringLiteral("recurrence"), rule},
                                {QStringLiteral("next_follow_date"), event ? QString() : own_day},
                                {QStringLiteral("event_date"), event ? own_day : QString()},
                                {time_column, QStringLiteral("10:30")},
                                {QStringLiteral("description"), QStringLiteral("شرح\r\nدو خط")},
                                {QStringLiteral("file_path"), QStringLiteral("/home/a/گزارش.pdf")},
                                {QStringLiteral("letter_number"), QStringLiteral("۱۲/ص")},
                                {QStringLiteral("priority"), 3}});
    // A task already on the next day, high in its order: the new one goes above it.
    if (!next_day.isEmpty())
        test_env::insert_task({{QStringLiteral("task_type"), type}, {day_column, next_day}, {QStringLiteral("priority"), 1000}});
    QVariantMap before = task(id);
    const int tasks_before = count(QStringLiteral("SELECT COUNT(*) FROM tasks"));

    WriteReport report;
    QCOMPARE(mark_task_done(id, &report), WriteResult::written);
    QVariantMap done = task(id);
    QCOMPARE(done.value("status").toString(), task_status::done);
    QCOMPARE(done.value("done_date").toString(), today);
    for (const char *column : {"status", "done_date"}) {
        before.remove(QString::fromLatin1(column));
        done.remove(QString::fromLatin1(column));
    }
    // Apart from status and done date the finished task is unchanged, so it keeps its recurrence
    // rule and its own day.
    QCOMPARE(done, before);
    if (next_day.isEmpty()) {
        // Zero in the report means that no occurrence was made.
        QCOMPARE(report.next_occurrence, 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tasks")), tasks_before);
        return;
    }

    const QVariantMap next = task(report.next_occurrence);
    QVERIFY(report.next_occurrence > id);
    // Starts from the old row, so any column not set below must have been copied as it was: title,
    // description, file path, the rule and the time of its own kind. Deadline, letter number and
    // letter date belong to the finished task and come back as empty text.
    QVariantMap expected = before;
    expected.insert(QStringLiteral("id"), report.next_occurrence);
    expected.insert(QStringLiteral("create_date"), today);
    expected.insert(QStringLiteral("deadline"), QString());
    expected.insert(QStringLiteral("letter_number"), QString());
    expected.insert(QStringLiteral("letter_date"), QString());
    expected.insert(day_column, next_day);
    expected.insert(event ? QStringLiteral("next_follow_date") : QStringLiteral("event_date"), QString());
    expected.insert(event ? QStringLiteral("follow_time") : QStringLiteral("event_time"), QVariant());
    expected.insert(QStringLiteral("status"), task_status::open);
    // One above the task already on that day: 1000 + 1. The old task's own priority of 3 plays no
    // part. When there is no other task on the day the rows here say nothing.
    expected.insert(QStringLiteral("priority"), 1001);
    expected.insert(QStringLiteral("done_date"), QVariant());
    // As stored: NULL apart from any text.
    const auto stored = [](const QVariantMap &row) {
        QStringList cells;
        // Comparing text avoids a mismatch between integer types set here and those read from the
        // database. The map iterates in key order, so both lists line up column by column.
        for (auto it = row.begin(); it != row.end(); ++it)
            cells << it.key() + QLatin1Char('=') + (it.value().isNull() ? QStringLiteral("NULL") : it.value().toString());
        return cells;
    };
    QCOMPARE(stored(next), stored(expected));
}

void TestTaskWrites::restore_removes_an_untouched_occurrence_data()
{
    QTest::addColumn<QString>("touch");
    QTest::addColumn<bool>("removed");
    QTest::newRow("untouched") << "nothing" << true;
    // The order of its day is the day's, not the task's: a reorder leaves it untouched.
    QTest::newRow("moved in its day's order") << "reorder" << true;
    QTest::newRow("its title edited") << "edit" << false;
    QTest::newRow("followed up") << "follow-up" << false;
    QTest::newRow("done itself") << "mark done" << false;
    QTest::newRow("deleted") << "delete" << false;
}

void TestTaskWrites::restore_removes_an_untouched_occurrence()
{
    QFETCH(QString, touch);
    QFETCH(bool, removed);
    // The rule gives the next occurrence on 1405/10/01, a new open task that the rows below then
    // touch or leave alone.
    const int id = test_env::insert_task({{QStringLiteral("recurrence"), QStringLiteral("weekly sat,tue")},
                                {QStringLiteral("next_follow_date"), today}});
    WriteReport done;
    mark_task_done(id, &done);
    const int next = done.next_occurrence;
    QVERIFY(next > 0);
    if (touch != QLatin1String("nothing"))
        write_named(touch)(next);
    // Counted after the touch, because the touch can change the number itself: deleting takes one
    // away, and marking the occurrence done makes a further one, as it carries the same rule.
    const int tasks_before = count(QStringLiteral("SELECT COUNT(*) FROM tasks"));

    WriteReport report;
    QCOMPARE(restore_task(id, &report), WriteResult::written);
    QCOMPARE(task(id).value("status").toString(), task_status::open);
    // For the deleted row the task is already gone before the restore, so its absence is expected
    // without restore_task having removed it.
    QCOMPARE(task(next).isEmpty(), removed || touch == QLatin1String("delete"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tasks")), tasks_before - (removed ? 1 : 0));
    // A changed one stays, and the window says so.
    QCOMPARE(report.next_occurrence_kept, !removed);
}

void TestTaskWrites::notice_after_each_commit_data()
{
    QTest::addColumn<QString>("write");
    for (const QString &name : write_names)
        QTest::newRow(qPrintable(name)) << name;
}

void TestTaskWrites::notice_after_each_commit()
{
    QFETCH(QString, write);
    const int id = test_env::insert_task();
    QSignalSpy notices(&ChangeNotice::instance(), &ChangeNotice::tasks_changed);
    // When the notice comes, the change is already committed: a window that reads then sees it.
    int tasks_at_notice = -1;
    const QVariant status_before = task(id).value("status");
    QVariant status_at_notice;
    const QMetaObject::Connection listener =
        connect(&ChangeNotice::instance(), &ChangeNotice::tasks_changed, this, [&](int) {
            tasks_at_notice = count(QStringLiteral("SELECT COUNT(*) FROM tasks"));
            status_at_notice = task(id).value("status");
        });
    write_named(write)(id);
    disconnect(listener);

    const int expected_notices = write == QLatin1String("restore") ? 2 : 1;   // done, then reopened
    QCOMPARE(notices.size(), expected_notices);
    // The new task follows the only row of a fresh table, so its id is the next one.
    const int expected_id = write == QLatin1String("reorder")    ? ChangeNotice::several_tasks
                            : write == QLatin1String("new task") ? id + 1
                                                                 : id;
    QCOMPARE(notices.last().at(0).toInt(), expected_id);
    // The start value of -1 can never equal a count, so this also fails if no notice arrived.
    QCOMPARE(tasks_at_notice, count(QStringLiteral("SELECT COUNT(*) FROM tasks")));
    if (write == QLatin1String("mark done"))
        QCOMPARE(status_at_notice.toString(), task_status::done);
    Q_UNUSED(status_before);
}

void TestTaskWrites::later_statement_fails_data()
{
    // The condition is an SQL expression for the fault trigger: "1" refuses every such statement,
    // while one on NEW picks out a single row or change.
    QTest::addColumn<QString>("write");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("condition");
    // The statement that fails comes after another of the same write.
    QTest::newRow("follow-up: the task's update after the insert")
        << "follow-up" << "UPDATE" << "tasks" << "1";
    QTest::newRow("delete: the task after its follow-ups") << "delete" << "DELETE" << "tasks" << "1";
    // The order is a, b, c, so two rows have already been updated when the write reaches c.
    QTest::newRow("reorder: the third row after two") << "reorder" << "UPDATE" << "tasks" << "NEW.title = 'c'";
    QTest::newRow("done on a recurring task: its next occurrence after the done")
        << "mark done" << "INSERT" << "tasks" << "1";
    QTest::newRow("restore: the task after removing its next occurrence") << "restore" << "UPDATE" << "tasks"
                                                                           << "NEW.status = 'باز'";
}

void TestTaskWrites::later_statement_fails()
{
    QFETCH(QString, write);
    QFETCH(QString, operation);
    QFETCH(QString, table);
    QFETCH(QString, condition);
    // Only a has a rule, so that marking it done needs the second statement, the insert of its
    // next occurrence.
    const int a = test_env::insert_task({{QStringLiteral("title"), QStringLiteral("a")}, {QStringLiteral("recurrence"), QStringLiteral("daily")}});
    const int b = test_env::insert_task({{QStringLiteral("title"), QStringLiteral("b")}});
    const int c = test_env::insert_task({{QStringLiteral("title"), QStringLiteral("c")}});
    insert_followup(a, today);
    // Done before the fault is set: the restore needs a done task with a next occurrence to
    // remove.
    if (write == QLatin1String("restore"))
        mark_task_done(a);
    // Comes after all the setup, since the trigger would refuse the setup's own statements as
    // well.
    write_faults::fail_on(operation, table, condition);
    const QVariantList before = {task(a), task(b), task(c)};
    const int followups_before = count(QStringLiteral("SELECT COUNT(*) FROM followups"));
    QSignalSpy notices(&ChangeNotice::instance(), &ChangeNotice::tasks_changed);

    bool raised = false;
    try {
        if (write == QLatin1String("follow-up"))
            save_followup(a, {.follow_date = today, .next_follow_date = QStringLiteral("1405/10/05")});
        else if (write == QLatin1String("delete"))
            delete_task(a);
        else if (write == QLatin1String("mark done"))
            mark_task_done(a);
        else if (write == QLatin1String("restore"))
            restore_task(a);
        else
            save_order({{a, 0}, {b, 0}, {c, 0}});
    } catch (const DbError &error) {
        // The text is checked so that a database error of another kind does not pass for the
        // planned fault.
        raised = error.text().contains(write_faults::raised_text);
    }
    QVERIFY(raised);
    // The rows must equal their state before the write, which shows that the statements that did
    // succeed were rolled back. The extra parentheses keep the commas in the braces from splitting
    // the macro's arguments.
    QCOMPARE((QVariantList{task(a), task(b), task(c)}), before);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM followups")), followups_before);
    // Three tasks, and for restore a fourth: the next occurrence, whose removal must have been
    // undone too.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tasks")), before.size() + (write == QLatin1String("restore") ? 1 : 0));
    QCOMPARE(notices.size(), 0);
}

void TestTaskWrites::date_rewrite_is_one_transaction()
{
    // An old file: its dates in another writing, never rewritten (user_version 0). The columns are
    // rewritten in table order, so the fault on b's letter date comes after a's follow-up date was
    // written, whatever order the rows of one column are read in.
    const int a = test_env::insert_task({{QStringLiteral("next_follow_date"), QStringLiteral("۱۴۰۵/۹/۱")}});
    const int b = test_env::insert_task({{QStringLiteral("letter_date"), QStringLiteral("1405-9-2")}});
    {
        // Committed and closed before the rewrite starts, so this block holds no lock against it.
        Connection db(Connection::Mode::write);
        db.exec(QStringLiteral("PRAGMA user_version = 0"));
        db.commit();
    }
    write_faults::fail_on(QStringLiteral("UPDATE"), QStringLiteral("tasks"), QStringLiteral("NEW.id = %1").arg(b));
    QVERIFY_THROWS_EXCEPTION(DbError, canonicalize_stored_dates());
    // a's date was already rewritten when b failed; finding the old digits again shows that both
    // belong to one transaction.
    QCOMPARE(task(a).value("next_follow_date").toString(), QStringLiteral("۱۴۰۵/۹/۱"));
    // SQLite keeps user_version in the database file and rolls it back with the rest, so the file
    // still counts as not rewritten.
    QCOMPARE(count(QStringLiteral("PRAGMA user_version")), 0);
}

void TestTaskWrites::writes_wait_for_another_writer_data()
{
    QTest::addColumn<QString>("write");
    for (const QString &name : write_names)
        QTest::newRow(qPrintable(name)) << name;
}

void TestTaskWrites::writes_wait_for_another_writer()
{
    QFETCH(QString, write);
    const int id = test_env::insert_task();
    const int tasks_before = count(QStringLiteral("SELECT COUNT(*) FROM tasks"));
    {
        // Another program holds the write lock for a second: the write waits for it, then
        // goes through, once.
        LockHolder other(1000);
        // The lock is already held at this point, so the write cannot slip in ahead of the other
        // program.
        write_named(write)(id);
        // Joining the thread makes `committed` readable and ensures that the other program's row
        // is counted below.
        other.wait();
        QVERIFY(other.committed);
    }
    // The other program adds one task. A new task makes that two, a delete cancels it to zero, and
    // the other writes leave it at one. A write repeated after waiting would give a different
    // number for a new task.
    const int added = write == QLatin1String("new task") ? 2 : write == QLatin1String("delete") ? 0 : 1;
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tasks")), tasks_before + added);
    if (write == QLatin1String("follow-up"))
        QCOMPARE(followups_of(id), 1);
}

void TestTaskWrites::rows_cut_short_by_a_damaged_page_throw()
{
    {
        // 400 rows with 300 characters each spread the table over many pages, so one damaged page
        // leaves readable rows. The block closes the connection before the file is changed under
        // it.
        Connection db(Connection::Mode::write);
        for (int i = 0; i < 400; ++i)
            db.exec(QStringLiteral("INSERT INTO tasks (title, description) VALUES (?, ?)"),
                    {QStringLiteral("کار %1").arg(i), QString(300, QLatin1Char('x'))});
        db.commit();
    }
    test_files::damage_a_page(DB_FILE());

    Connection db;
    QSqlQuery rows = db.exec(QStringLiteral("SELECT id, title, description FROM tasks ORDER BY id"));
    int read = 0;
    bool raised = false;
    try {
        // QSqlQuery::next() answers false both at the end of the rows and on an error, so a plain
        // loop would take a cut-off list for a complete one. next_row has to throw in the second
        // case.
        while (next_row(rows))
            ++read;
    } catch (const DbError &error) {
        raised = true;
        QCOMPARE(error.kind(), DbError::Kind::damaged);
    }
    QVERIFY(raised);
    // More than zero shows that the damage was met in mid-read and not at the start; fewer than
    // 400 shows that rows really were lost.
    QVERIFY2(read > 0 && read < 400, qPrintable(QString::number(read)));
}

// The moc output is included below because the Q_OBJECT class is defined in a source file and not
// in a header.
KAVIMOR_TEST_MAIN(TestTaskWrites)
#include "tst_task_writes.moc"
