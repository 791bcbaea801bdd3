/*
 * Checks that a single write to the task store can be taken back exactly, and that this is refused
 * once the rows concerned have changed. set_up() fills an empty database, act() performs one named
 * action, and the undo step from its report goes to undo_step(). Snapshots from table_picture()
 * are compared whole, so a stray change in another row fails too. Change notices are counted as
 * well: one for an undo that went through, none for one that was refused or threw.
 */
#include "store/change_notice.h"
#include "store/clock.h"
#include "store/connection.h"
#include "store/task_writes.h"
#include "store/undo.h"
#include "store/vocabulary.h"
#include "support/test_env.h"
#include "support/write_faults.h"

#include <QApplication>
#include <QSignalSpy>

namespace {

const QString today = QStringLiteral("1405/09/29");

// Stored values no form would write: they must come back exactly, not as the form would write
// them. The description holds bytes that are not UTF-8, which a reading through QString loses.
int odd_task(const QString &title, const QVariant &recurrence = QVariant())
{
    // For file_path, the length is passed because the leading zero byte would end a C string, and
    // the literal is split because \x01 would otherwise swallow the b as another hex digit.
    const int id = test_env::insert_row(
        QStringLiteral("tasks"),
        {{QStringLiteral("title"), title},
         {QStringLiteral("task_type"), task_type::meeting},
         {QStringLiteral("sender"), QVariant()},
         {QStringLiteral("event_date"), today},
         {QStringLiteral("event_time"), QStringLiteral(" 9:5 ")},
         {QStringLiteral("next_follow_date"), QStringLiteral("۱۴۰۵/۹/۲۹")},
         {QStringLiteral("file_path"), QByteArray("\x00\x01" "blob", 6)},
         {QStringLiteral("priority"), QStringLiteral("high")},
         {QStringLiteral("status"), task_status::open},
         {QStringLiteral("recurrence"), recurrence}});
    Connection db(Connection::Mode::write);
    // Written as SQL because a bound QString could not carry these bytes; the cast stores them as
    // text without checking that they are valid.
    db.exec(QStringLiteral("UPDATE tasks SET description = CAST(x'41FF0D0A42C3' AS TEXT), deadline = 2.5 WHERE id = ?"), {id});
    db.commit();
    return id;
}

void add_followup(int task_id, const QString &result)
{
    test_env::insert_row(QStringLiteral("followups"), {{QStringLiteral("task_id"), task_id},
                                                       {QStringLiteral("follow_date"), today},
                                                       {QStringLiteral("result"), result},
                                                       {QStringLiteral("next_follow_date"), QVariant()}});
}

// The fixture: a recurring meeting and two plain ones, the first two with follow-ups; for a
// restore, the first is done. Returns the three ids.
QList<int> set_up(const QString &action)
{
    // A braced list is evaluated left to right, so in an empty database the tasks get ids 1, 2 and
    // 3, which the SQL in the refusal rows relies on.
    const QList<int> ids = {odd_task(QStringLiteral("جلسه هفتگی"), QStringLiteral("weekly sat,tue")),
                            odd_task(QStringLiteral("جلسه")), odd_task(QStringLiteral("سوم"))};
    // These take follow-up ids 1 to 3, so one saved later by act() is number 4.
    add_followup(ids[0], QStringLiteral("اول"));
    add_followup(ids[0], QStringLiteral("دوم"));
    add_followup(ids[1], QStringLiteral("دیگری"));
    // Finishing the recurring task also creates its next occurrence, so the snapshot a restore
    // test starts from already holds four tasks.
    if (action == QLatin1String("restore"))
        mark_task_done(ids[0]);
    return ids;
}

// Runs `action` on the first task (a reorder on all three) and hands back what undoes it; an
// action that wrote nothing hands back an empty step.
WriteReport act(const QString &action, const QList<int> &ids)
{
    WriteReport report;
    const int first = ids[0];
    if (action == QLatin1String("done"))
        mark_task_done(first, &report);
    else if (action == QLatin1String("restore"))
        restore_task(first, &report);
    else if (action == QLatin1String("delete"))
        delete_task(first, &report);
    else if (action == QLatin1String("follow-up"))
        save_followup(first,
                      {.follow_date = today, .person = QStringLiteral("آقای محمدی"), .result = QStringLiteral("پاسخ داد"),
                       .next_follow_date = QStringLiteral("1405/10/05"), .next_follow_time = QStringLiteral("10:00")},
                      &report);
    else if (action == QLatin1String("edit"))
        update_task(first, {.title = QStringLiteral("عنوان تازه"), .file_path = QVariant(), .recurrence = QString()},
                    &report);
    else
        save_order({{ids[2], 0}, {ids[0], 0}, {ids[1], 0}}, &report);
    return report;
}

const QStringList actions = {QStringLiteral("done"),      QStringLiteral("restore"), QStringLiteral("delete"),
                             QStringLiteral("follow-up"), QStringLiteral("edit"),    QStringLiteral("reorder")};

} // namespace

class TestUndo : public QObject {
    Q_OBJECT
private slots:
    // Runs before every data row, so ids start from 1 again and no row sees another's writes.
    void init()
    {
        test_env::fresh_data_folder();
        test_env::create_schema();
        app_clock::set_now(QDateTime(QDate(2026, 12, 20), QTime(10, 0)));   // 1405/09/29
    }
    void cleanup() { app_clock::reset(); }

    void puts_back_every_byte_data();
    void puts_back_every_byte();
    void refused_after_a_change_since_data();
    void refused_after_a_change_since();
    void later_statement_fails();
};

void TestUndo::puts_back_every_byte_data()
{
    QTest::addColumn<QString>("action");
    for (const QString &action : actions)
        QTest::newRow(qPrintable(action)) << action;
}

void TestUndo::puts_back_every_byte()
{
    QFETCH(QString, action);
    const QList<int> ids = set_up(action);
    const QStringList before = test_env::table_picture();
    const WriteReport report = act(action, ids);
    // Without these two checks an action that wrote nothing could pass, since the tables would
    // equal `before` with no undo at all.
    QVERIFY(!report.undo.is_empty());
    QVERIFY(test_env::table_picture() != before);
    if (action == QLatin1String("done") || action == QLatin1String("restore"))
        QVERIFY(test_env::table_picture().size() != before.size());   // the next occurrence made, or removed

    QSignalSpy notices(&ChangeNotice::instance(), &ChangeNotice::tasks_changed);
    QCOMPARE(undo_step(report.undo), UndoResult::undone);
    QCOMPARE(test_env::table_picture(), before);
    QCOMPARE(notices.size(), 1);
}

void TestUndo::refused_after_a_change_since_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("change");   // what another window or program wrote since
    const QString first_title = QStringLiteral("UPDATE tasks SET title = 'changed' WHERE id = 1");
    // Delete is left out because task 1 is gone by then and the UPDATE would touch no row; it has
    // its own case below.
    for (const char *action : {"done", "restore", "follow-up", "edit", "reorder"})
        QTest::newRow(action) << QString::fromLatin1(action) << first_title;
    // The fixture ends at task 3, so the occurrence made by finishing task 1 is number 4.
    QTest::newRow("done, then its next occurrence edited")
        << "done" << "UPDATE tasks SET sender = 'x' WHERE id = 4";
    QTest::newRow("done, then its next occurrence followed up")
        << "done" << "INSERT INTO followups (task_id, result) VALUES (4, 'x')";
    QTest::newRow("follow-up, then the follow-up changed")
        << "follow-up" << "UPDATE followups SET result = 'x' WHERE id = 4";
    QTest::newRow("reorder, then another row moved") << "reorder" << "UPDATE tasks SET priority = 5 WHERE id = 3";
    QTest::newRow("delete, then the id taken again")
        << "delete" << "INSERT INTO tasks (id, title) VALUES (1, 'another program')";
    // The same value written again is no change: the undo goes through.
    QTest::newRow("edit, then the same title written again")
        << "edit" << "UPDATE tasks SET title = 'عنوان تازه' WHERE id = 1";
}

void TestUndo::refused_after_a_change_since()
{
    QFETCH(QString, action);
    QFETCH(QString, change);
    const QList<int> ids = set_up(action);
    // The SQL in the table names rows by number; this stops the test if the numbering shifts.
    QCOMPARE(ids[0], 1);
    const QStringList before = test_env::table_picture();
    const WriteReport report = act(action, ids);
    test_env::write_outside(change);
    // Taken after the outside write: a refused undo must leave that write in place.
    const QStringList changed = test_env::table_picture();
    // Compared with the row's tag, so renaming the row without this string makes the test expect a
    // refusal and fail.
    const bool same_again = QTest::currentDataTag() == QLatin1String("edit, then the same title written again");

    QSignalSpy notices(&ChangeNotice::instance(), &ChangeNotice::tasks_changed);
    QCOMPARE(undo_step(report.undo), same_again ? UndoResult::undone : UndoResult::changed_since);
    QCOMPARE(test_env::table_picture(), same_again ? before : changed);
    QCOMPARE(notices.size(), same_again ? 1 : 0);
}

void TestUndo::later_statement_fails()
{
    // Undoing a delete writes the task back, then its follow-ups: the second failing leaves
    // neither.
    const QList<int> ids = set_up(QStringLiteral("delete"));
    const WriteReport report = act(QStringLiteral("delete"), ids);
    const QStringList deleted = test_env::table_picture();
    // Set after the fixture and the delete, because set_up() itself inserts a follow-up with this
    // text and would hit the fault. Just one of the deleted task's two follow-ups matches.
    write_faults::fail_on(QStringLiteral("INSERT"), QStringLiteral("followups"), QStringLiteral("NEW.result = 'دوم'"));
    QSignalSpy notices(&ChangeNotice::instance(), &ChangeNotice::tasks_changed);
    QVERIFY_THROWS_EXCEPTION(DbError, undo_step(report.undo));
    // Equal to the state after the delete, so the task row written before the failure was rolled
    // back too.
    QCOMPARE(test_env::table_picture(), deleted);
    QCOMPARE(notices.size(), 0);
}

KAVIMOR_TEST_MAIN(TestUndo)
#include "tst_undo.moc"
