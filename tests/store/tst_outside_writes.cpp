/*
 * Checks that tasks written by another program reach this one: search finds them, dates take the
 * stored form and open windows are told. Most tests write through a separate SQLite connection,
 * call outside_writes::look() and then compare what the database and the change notices say. Work
 * waiting for a look is noted in tables inside the database itself, so it outlasts a look that
 * fails and the time between two runs. Every test starts on a fresh database with three saved
 * tasks and one look already taken.
 */
#include "store/change_notice.h"
#include "store/connection.h"
#include "store/database.h"
#include "store/dates.h"
#include "store/outside_writes.h"
#include "store/paths.h"
#include "store/save_task.h"
#include "store/search_text.h"
#include "store/task_search.h"
#include "store/task_writes.h"
#include "store/vocabulary.h"
#include "support/test_env.h"
#include "support/write_faults.h"

#include <QApplication>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Another program writing the file: its own connection, none of this program's code, so neither
// the change notice nor this process's count of commits knows of it.
void outside(const QStringList &statements)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("outside"));
        db.setDatabaseName(DB_FILE());
        QVERIFY(db.open());
        // The statements go in as one commit, so a later look meets them together as a single
        // outside writing.
        QVERIFY(db.transaction());
        for (const QString &sql : statements) {
            QSqlQuery query(db);
            QVERIFY2(query.exec(sql), qPrintable(query.lastError().text() + QLatin1Char('\n') + sql));
        }
        QVERIFY(db.commit());
        db.close();
    }
    // Qt wants no QSqlDatabase or QSqlQuery still using a connection when it is removed. The block
    // above ends their lifetime first, and the name is then free for the next call.
    QSqlDatabase::removeDatabase(QStringLiteral("outside"));
}

// Runs a search the way a task list would, with the condition and parameters that
// task_search::match gives. An empty condition means no filter, so the whole table comes back.
// Ordering by id makes the result comparable with oracle().
QStringList search(const QString &term)
{
    Connection db;
    const task_search::Match match = task_search::match(db, term);
    QSqlQuery rows = db.exec(QStringLiteral("SELECT title FROM tasks") +
                                 (match.condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + match.condition) +
                                 QStringLiteral(" ORDER BY id"),
                             match.params);
    QStringList titles;
    while (next_row(rows))
        titles << rows.value(0).toString();
    return titles;
}

// What a search must answer: the tasks whose folded text holds the folded term.
QStringList oracle(const QString &term)
{
    // Both sides are folded here in C++, without the index or the stored folded text, so stale
    // search data can't mislead the expected answer.
    const QString folded = fold_for_search(term);
    Connection db;
    QSqlQuery rows = db.exec(QStringLiteral("SELECT title, sender, description FROM tasks ORDER BY id"));
    QStringList titles;
    while (next_row(rows)) {
        for (int column = 0; column < 3; ++column) {
            if (fold_for_search(text_or_empty(rows.value(column))).contains(folded)) {
                titles << rows.value(0).toString();
                // One matching column is enough; without the break a task matching in both title
                // and description would be listed twice.
                break;
            }
        }
    }
    return titles;
}

// Reads one value through a new connection, so the answer comes from what was committed to the
// file.
QVariant stored(const QString &sql)
{
    Connection db;
    return db.scalar(sql);
}

// The terms mix Persian and Arabic forms of the same letters, Persian digits against the Latin
// "123" in a saved title, a single letter, and a percent sign, which is a wildcard in an SQL LIKE
// pattern.
const QStringList terms = {QStringLiteral("مدیر"), QStringLiteral("كار"), QStringLiteral("بودجه"),
                           QStringLiteral("قدیم"), QStringLiteral("ی"),   QStringLiteral("۱۲۳"),
                           QStringLiteral("تازه"), QStringLiteral("50%")};

} // namespace

class TestOutsideWrites : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Watching stops before the data folder is swapped, so the look at the end of init()
        // starts afresh on the new database.
        outside_writes::stop_watching();
        test_env::fresh_data_folder();
        test_env::create_schema();
        // The tests refer to these tasks by the ids 1 to 3 that a fresh table hands out in this
        // order, and by the beginnings of their titles. Changing either the order or the titles
        // changes which rows the statements below hit.
        for (const char *title : {"نامه قدیمی به مدیر", "کار شماره 123", "تماس با دفتر"})
            save_task({.title = QString::fromUtf8(title), .task_type = task_type::letter,
                       .description = QStringLiteral("شرح قدیم")});
        // It is taken before a test sets up its signal spy, so the counts there start from zero.
        outside_writes::look();   // the run's first look
    }
    // The switch outlives a single test. Resetting it here, which also happens after a failure,
    // keeps the "folded text" rows from turning the index off for later tests.
    void cleanup() { task_search::set_index_disabled(false); }

    void search_agrees_after_the_next_look_data();
    void search_agrees_after_the_next_look();
    void a_change_of_anything_else_is_told();
    void a_look_that_cannot_write_tries_again();
    void noted_dates_take_the_stored_form_data();
    void noted_dates_take_the_stored_form();
    void dates_written_between_runs();
};

// Runs six kinds of outside writing, each with the full-text index and again with it switched off,
// so both ways of searching must give the same answers.
void TestOutsideWrites::search_agrees_after_the_next_look_data()
{
    QTest::addColumn<bool>("index");
    QTest::addColumn<QStringList>("writing");
    for (const bool index : {true, false}) {
        const char *way = index ? "index" : "folded text";
        const auto row = [&](const char *name, const QStringList &sql) { QTest::addRow("%s: %s", way, name) << index << sql; };
        // These rows spell their words with Arabic letters while the terms use Persian ones: the
        // term "مدیر" matches the stored "مدير" only once both are folded.
        row("rows added in another writing",
            {QStringLiteral("INSERT INTO tasks (title, description) VALUES ('مدير كل', 'بودجه ۱۲۳')"),
             QStringLiteral("INSERT INTO tasks (title, sender) VALUES ('پاسخ', 'آقاي تازه')")});
        row("a title changed", {QStringLiteral("UPDATE tasks SET title = 'عنوان تازه' WHERE title LIKE 'نامه%'")});
        row("descriptions changed",
            {QStringLiteral("UPDATE tasks SET description = 'بودجه 50٪ كار' WHERE id <= 2")});
        row("a row deleted", {QStringLiteral("DELETE FROM tasks WHERE title LIKE 'کار%'")});
        // One commit touches the same new row twice and removes another. The look must work from
        // the final state: the row is found under its second title and no longer under its first.
        row("added, then changed, then another deleted",
            {QStringLiteral("INSERT INTO tasks (title) VALUES ('كار قدیم')"),
             QStringLiteral("UPDATE tasks SET title = 'كار تازه' WHERE title = 'كار قدیم'"),
             QStringLiteral("DELETE FROM tasks WHERE title LIKE 'تماس%'")});
        // The text stays the same but the id goes from 1 to 100, so search data kept under the old
        // id has to follow. The task also moves to the end of the results, which are ordered by
        // id.
        row("an id moved", {QStringLiteral("UPDATE tasks SET id = 100 WHERE title LIKE 'نامه%'")});
    }
}

void TestOutsideWrites::search_agrees_after_the_next_look()
{
    QFETCH(bool, index);
    QFETCH(QStringList, writing);
    // Only the index rows are skipped; the rows on folded text still run on an engine without
    // FTS5.
    if (index && !task_search::index_available())
        QSKIP("this engine has no FTS5");
    task_search::set_index_disabled(!index);
    // What each term found before: a row the writing changed never keeps matching on it.
    QMap<QString, QStringList> before;
    for (const QString &term : terms)
        before[term] = search(term);
    outside(writing);
    for (const QString &term : terms) {
        const QStringList now = search(term);
        const QStringList truth = oracle(term);
        // Until the look, a new match may still be missing. What fails is a title that matched
        // before, matches now and no longer should. In "descriptions changed", the second task was
        // found by "قدیم" through its description alone; once that is overwritten, the task must
        // drop out at once, before any look.
        for (const QString &title : now)
            QVERIFY2(truth.contains(title) || !before[term].contains(title),
                     qPrintable(term + QStringLiteral(": stale match ") + title));
    }

    // The spy starts after the outside writing, so the one notice counted below comes from the
    // look itself.
    QSignalSpy notices(&ChangeNotice::instance(), &ChangeNotice::tasks_changed);
    const outside_writes::Look look = outside_writes::look();
    QVERIFY(look.changed);
    QVERIFY(!look.unfinished);
    QCOMPARE(notices.size(), 1);
    // One notice covers the whole look, however many rows changed, and carries several_tasks in
    // place of a single task's id.
    QCOMPARE(notices.first().first().toInt(), ChangeNotice::several_tasks);
    for (const QString &term : terms)
        QCOMPARE(search(term), oracle(term));
    // The look clears the notes it has worked through; a row left here would be folded again next
    // time.
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM task_search_dirty")).toInt(), 0);

    // Nothing new: the next look is quiet.
    QVERIFY(!outside_writes::look().changed);
    QCOMPARE(notices.size(), 1);
}

void TestOutsideWrites::a_change_of_anything_else_is_told()
{
    QSignalSpy notices(&ChangeNotice::instance(), &ChangeNotice::tasks_changed);
    // Marked done elsewhere: nothing to fold, but every open window must show it.
    outside({QStringLiteral("UPDATE tasks SET status = 'انجام شد' WHERE id = 1")});
    QVERIFY(outside_writes::look().changed);
    QCOMPARE(notices.size(), 1);
    // This program's own write is told by the write itself, not again by a look.
    QCOMPARE(mark_task_done(2), WriteResult::written);
    QCOMPARE(notices.size(), 2);
    QVERIFY(!outside_writes::look().changed);
    QCOMPARE(notices.size(), 2);
}

void TestOutsideWrites::a_look_that_cannot_write_tries_again()
{
    // The row leaves a look two jobs: folding a title with an Arabic letter, and rewriting a date
    // with Persian digits and no padding.
    outside({QStringLiteral("INSERT INTO tasks (title, event_date) VALUES ('مدير', '۱۴۰۵/۶/۱')")});
    // The condition "1" holds for every row, so any insert into the folded text fails until the
    // trigger behind it, injected_fault_1, is dropped below.
    write_faults::fail_on(QStringLiteral("INSERT"), QStringLiteral("task_search_text"), QStringLiteral("1"));
    QVERIFY(!outside_writes::look().changed);
    // Meanwhile the row is found on its stored text, its date still as written.
    QVERIFY(search(QStringLiteral("مدير")).contains(QStringLiteral("مدير")));
    // The fault hits the search text alone, yet the date isn't rewritten either: a look that fails
    // part way keeps none of its work.
    QCOMPARE(stored(QStringLiteral("SELECT event_date FROM tasks WHERE title = 'مدير'")).toString(),
             QStringLiteral("۱۴۰۵/۶/۱"));
    {
        Connection db(Connection::Mode::write);
        db.exec(QStringLiteral("DROP TRIGGER injected_fault_1"));
        db.commit();
    }
    // The file takes writes again: the look after that commit folds what was left.
    const outside_writes::Look again = outside_writes::look();
    // The outside row hasn't been written again since. The change is reported now because the
    // failed look left its notes in place and didn't count the writing as seen.
    QVERIFY(again.changed);
    QVERIFY(!again.unfinished);
    QCOMPARE(search(QStringLiteral("مدیر")), oracle(QStringLiteral("مدیر")));
    QCOMPARE(stored(QStringLiteral("SELECT event_date FROM tasks WHERE title = 'مدير'")).toString(),
             QStringLiteral("1405/06/01"));
}

// Lists spellings another program may use for the date and time columns, with what must be stored
// after a look. Readable values become YYYY/MM/DD with Latin digits, or HH:MM with a two-digit
// hour.
void TestOutsideWrites::noted_dates_take_the_stored_form_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");   // an SQL literal, as the other program wrote it
    QTest::addColumn<QVariant>("expected");

    const QString day = QStringLiteral("1405/06/01");
    const auto row = [](const char *name, const char *table, const char *column, const QString &value,
                        const QVariant &expected) {
        QTest::newRow(name) << QString::fromLatin1(table) << QString::fromLatin1(column) << value << expected;
    };
    row("Persian digits", "tasks", "event_date", QStringLiteral("'۱۴۰۵/۰۶/۰۱'"), day);
    row("Arabic-Indic digits", "tasks", "next_follow_date", QStringLiteral("'١٤٠٥/٠٦/٠١'"), day);
    row("unpadded", "tasks", "deadline", QStringLiteral("'1405/6/1'"), day);
    row("dashes", "tasks", "create_date", QStringLiteral("'1405-06-01'"), day);
    row("spaces around", "tasks", "done_date", QStringLiteral("' 1405/06/01 '"), day);
    row("a letter's date", "tasks", "letter_date", QStringLiteral("'۱۴۰۵-۶-۱'"), day);
    row("a follow-up's date", "followups", "follow_date", QStringLiteral("'1405/6/01'"), day);
    row("a follow-up's next date", "followups", "next_follow_date", QStringLiteral("'۱۴۰۵/۰۶/۰۱'"), day);
    row("time in Persian digits", "tasks", "event_time", QStringLiteral("'۱۴:۳۰'"), QStringLiteral("14:30"));
    row("unpadded hour", "tasks", "event_time", QStringLiteral("'9:05'"), QStringLiteral("09:05"));
    row("follow-up hour", "tasks", "follow_time", QStringLiteral("'٩:٣٠'"), QStringLiteral("09:30"));
    // What cannot be read stays exactly as it is, and is shown so.
    row("free text", "tasks", "deadline", QStringLiteral("'آخر ماه'"), QStringLiteral("آخر ماه"));
    // The digits can be read, but month twelve of 1404 has 29 days. The value isn't moved to a
    // neighbouring day.
    row("no such day", "tasks", "event_date", QStringLiteral("'1404/12/30'"), QStringLiteral("1404/12/30"));
    // The literal has no quotes, so SQLite receives a number. It must read back as the text 14.3
    // and not be turned into 14:30 or 14:03.
    row("a number for a time", "tasks", "event_time", QStringLiteral("14.3"), QStringLiteral("14.3"));
}

void TestOutsideWrites::noted_dates_take_the_stored_form()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(QVariant, expected);
    // The follow-up row belongs to task 1, which init() has saved. Passing both values to a single
    // arg() call fills %1 and %2 in one pass, so a percent sign in the value couldn't be taken for
    // a placeholder.
    const QString into = table == QLatin1String("tasks")
        ? QStringLiteral("INSERT INTO tasks (title, task_type, %1) VALUES ('جلسه بیرونی', 'جلسه', %2)")
        : QStringLiteral("INSERT INTO followups (task_id, %1) VALUES (1, %2)");
    // Written new by one writing, and over a stored date by another.
    outside({into.arg(column, value)});
    QVERIFY(outside_writes::look().changed);
    // The row just inserted has the highest id, so it is the one read back.
    const QString read = QStringLiteral("SELECT %1 FROM %2 ORDER BY id DESC LIMIT 1").arg(column, table);
    QCOMPARE(stored(read), expected);

    outside({QStringLiteral("UPDATE %1 SET %2 = %3 WHERE id = 1").arg(table, column, value)});
    outside_writes::look();
    QCOMPARE(stored(QStringLiteral("SELECT %1 FROM %2 WHERE id = 1").arg(column, table)), expected);
    // The notes are gone even for values that couldn't be read. Otherwise such a row would be
    // taken up again by look after look without any progress.
    QVERIFY(!stored(QStringLiteral("SELECT EXISTS (SELECT 1 FROM task_dates_noted) "
                                   "OR EXISTS (SELECT 1 FROM followup_dates_noted)"))
                 .toBool());
}

void TestOutsideWrites::dates_written_between_runs()
{
    // A file the rewrite went through before dates were noted, which another program then wrote
    // in another writing: the next start rewrites it again.
    {
        Connection db(Connection::Mode::write);
        // Without these four triggers the outside UPDATE below leaves no note, so no look could
        // know about the date. Only the rewrite at start can find it.
        for (const char *name : {"task_dates_noted_note_insert", "task_dates_noted_note_update",
                                 "followup_dates_noted_note_insert", "followup_dates_noted_note_update"})
            db.exec(QStringLiteral("DROP TRIGGER %1").arg(QLatin1String(name)));
        db.commit();
    }
    outside({QStringLiteral("UPDATE tasks SET next_follow_date = '۱۴۰۵/۶/۱' WHERE id = 1")});
    // Stopping the watch and then calling create_database() and canonicalize_stored_dates() stands
    // for closing the program and starting it again.
    outside_writes::stop_watching();
    create_database();
    canonicalize_stored_dates();
    QCOMPARE(stored(QStringLiteral("SELECT next_follow_date FROM tasks WHERE id = 1")).toString(),
             QStringLiteral("1405/06/01"));

    // With the notes in place, what is written between runs is brought in by the start's look.
    outside({QStringLiteral("UPDATE tasks SET next_follow_date = '1405-6-2' WHERE id = 2")});
    create_database();
    canonicalize_stored_dates();
    // This is the first look the test takes since watching stopped, and it still has to act on a
    // writing made before it. The note in the file makes that possible: '1405-6-2' becomes
    // 1405/06/02.
    outside_writes::look();
    QCOMPARE(stored(QStringLiteral("SELECT next_follow_date FROM tasks WHERE id = 2")).toString(),
             QStringLiteral("1405/06/02"));
}

KAVIMOR_TEST_MAIN(TestOutsideWrites)
#include "tst_outside_writes.moc"
