// The lists read a page at a time: whatever the page size, the pages join into the list's whole
// order, with no row twice; a task is found where the list holds it; what follows the pages read
// comes in order; long texts come cut to what a card shows; the day's counts match its groups.
#include "store/clock.h"
#include "store/connection.h"
#include "store/day_lists.h"
#include "store/day_rules.h"
#include "store/event_time.h"
#include "store/task_lists.h"
#include "store/vocabulary.h"
#include "support/test_env.h"

#include <QApplication>
#include <QSqlRecord>
#include <algorithm>
#include <climits>
#include <functional>

namespace {

using day_rules::NullStatus;

// The same day as the clock set in initTestCase(), 2026-12-20. The two have to be changed
// together.
const QString today = QStringLiteral("1405/09/29");
constexpr int task_count = 900;
const QString other_day = QStringLiteral("1405/09/20");

// Every kind of row around today, overdue ones far more than a page, some priorities NULL.
void insert_rows()
{
    // Types go round every 6 rows and statuses every 15, three rows to a status, so each run of 30
    // rows holds all 30 pairs of type and status. The empty QVariant is stored as NULL, which
    // differs from the empty string among the statuses.
    const QVariantList types{task_type::letter, task_type::call, task_type::meeting, task_type::webinar,
                             task_type::note, QVariant()};
    const QVariantList statuses{task_status::open, task_status::waiting, task_status::done, QVariant(), QString()};
    // "9:05" is earlier than "09:30" but sorts after it as text, so an order taken from the text
    // instead of the minutes shows up. One time is missing and one is in Persian digits.
    const QStringList times{QStringLiteral("09:30"), QStringLiteral("9:05"), QStringLiteral("14:00"), QString(),
                            QStringLiteral("۱۰:۰۰")};
    const JalaliDate day = *JalaliDate::from_ymd(1405, 9, 29);
    Connection db(Connection::Mode::write);
    for (int n = 0; n < task_count; ++n) {
        const QVariant type = types.at(n % types.size());
        const QVariant status = statuses.at((n / 3) % statuses.size());
        // Every fifth row falls on today, the others up to 22 days back: n = 7 gives 1405/09/22,
        // and n = 9 gives 1405/09/20, which is other_day. A multiple of 23 lands on today again.
        const QString date = day.add_days(n % 5 == 0 ? 0 : -(n % 23)).to_string();
        const bool event = is_event_type(type.toString());
        // A row's date goes into just one of the two date columns, by its type, and the other gets
        // an empty string. Done rows are split between the two days by odd and even n. Priorities
        // run from 0 to 12, with NULL for every eleventh row.
        db.exec(QStringLiteral("INSERT INTO tasks (title, task_type, sender, description, status, next_follow_date, "
                               "event_date, event_time, done_date, priority) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {QStringLiteral("task %1").arg(n), type, n % 4 == 0 ? QStringLiteral("Abbas") : QString(),
                 n % 9 == 0 ? QStringLiteral("about the budget") : QString(), status, event ? QString() : date,
                 event ? date : QString(), event ? times.at(n % times.size()) : QString(),
                 status == task_status::done ? (n % 2 ? today : other_day) : QString(),
                 n % 11 == 0 ? QVariant() : QVariant((n * 7) % 13)});
    }
    db.commit();
}

struct Listed {
    int id;
    ListKey key;
};

// The rows of `condition` with the fields the orders sort by, read in one plain query.
QList<Listed> rows_where(const day_rules::Condition &condition)
{
    Connection db;
    QSqlQuery query = db.exec(QStringLiteral("SELECT id, status, priority, task_type, event_time FROM tasks WHERE ")
                                  + condition.sql,
                              condition.params);
    QList<Listed> rows;
    while (next_row(query)) {
        // The id is held twice, in the row and in its key, so the comparisons in expected_ids()
        // can name it briefly.
        Listed row{query.value(0).toInt(), {}};
        row.key.id = row.id;
        row.key.done = query.value(1).toString() == task_status::done ? 1 : 0;
        // NULL reads as 0 here, so a row without a priority ties with one of priority 0 and the id
        // decides between them.
        row.key.priority = query.value(2).toInt();
        // A task that is no event, or an event whose time gives no minutes, gets the largest int
        // and so sorts after all the timed ones.
        row.key.minutes = is_event_type(query.value(3).toString()) ? event_minutes(query.value(4)).value_or(INT_MAX)
                                                                   : INT_MAX;
        rows << row;
    }
    return rows;
}

// A day's list read the way it was before pages: the three rules ORed in one condition.
day_rules::Condition whole_day(const QString &day)
{
    // Overdue rows belong to today's list alone; another day lists only what was due or done on
    // it.
    QList<day_rules::Condition> rules{day_rules::due_on(day, NullStatus::not_done), day_rules::done_on(day)};
    if (day == today)
        rules << day_rules::overdue(today, NullStatus::not_done);
    QStringList sql;
    QVariantList params;
    for (const day_rules::Condition &rule : rules) {
        sql << rule.sql;
        // Values are bound by position, so they have to be gathered in the same order as the SQL
        // pieces.
        params << rule.params;
    }
    // A row that meets two of the rules still comes once, which running the rules as separate
    // queries would not ensure.
    return {sql.join(QStringLiteral(" OR ")), params};
}

// The ids of a list in the order expected of it.
QList<int> expected_ids(const QString &list)
{
    QList<Listed> rows;
    ListOrder order = ListOrder::newest_first;
    // The beginning of the name picks the order and its end picks the day: "agenda, another day"
    // reads other_day sorted by time.
    if (list.startsWith(QLatin1String("day view")) || list.startsWith(QLatin1String("agenda"))) {
        rows = rows_where(whole_day(list.endsWith(QLatin1String("today")) ? today : other_day));
        order = list.startsWith(QLatin1String("day view")) ? ListOrder::manual : ListOrder::by_time;
    } else if (list == QLatin1String("all tasks")) {
        rows = rows_where({QStringLiteral("1"), {}});
    } else if (list == QLatin1String("open")) {
        // An open task may be stored with NULL, an empty string or the open status itself, and the
        // list has to show all three.
        rows = rows_where({QStringLiteral("status IS NULL OR status IN ('', ?)"), {task_status::open}});
    } else {
        // Stands for the search for "b" in list_named(). The titles, "task 0" and so on, have no
        // b, so only the sender "Abbas" and the description about the budget can match.
        rows = rows_where({QStringLiteral("status = ? AND (sender = 'Abbas' OR description LIKE '%budget%')"),
                           {task_status::waiting}});
    }
    // Swapping a and b inside a tie turns that field round. The manual order puts open before
    // done, then the higher priority, then the lower id: of two open tasks with priorities 5 and
    // 9, the 9 comes first. By time it is open, then earlier, then the higher id. As ids are
    // unique no two rows are equal, so std::sort, which is not stable, has just one possible
    // result.
    std::sort(rows.begin(), rows.end(), [order](const Listed &a, const Listed &b) {
        return order == ListOrder::manual    ? std::tie(a.key.done, b.key.priority, a.id) < std::tie(b.key.done, a.key.priority, b.id)
               : order == ListOrder::by_time ? std::tie(a.key.done, a.key.minutes, b.id) < std::tie(b.key.done, b.key.minutes, a.id)
                                             : a.id > b.id;
    });
    QList<int> ids;
    for (const Listed &row : rows)
        ids << row.id;
    return ids;
}

// Each call makes a new reader standing before the first row. Tests that need both pages and keys
// call this twice instead of sharing one position.
std::unique_ptr<TaskListReader> list_named(const QString &list)
{
    if (list == QLatin1String("day view, today"))
        return day_view_list(today, today);
    if (list == QLatin1String("day view, another day"))
        return day_view_list(other_day, today);
    if (list == QLatin1String("agenda, today"))
        return get_today_tasks(today, today);
    if (list == QLatin1String("agenda, another day"))
        return get_today_tasks(other_day, today);
    if (list == QLatin1String("all tasks"))
        return all_tasks_list({});
    // A search of spaces only must filter nothing, since the expected ids for this name come from
    // the status alone.
    if (list == QLatin1String("open"))
        return all_tasks_list({.search = QStringLiteral("  "), .status = task_status::open});
    return all_tasks_list({.search = QStringLiteral("b"), .status = task_status::waiting});
}

QList<int> ids_of(const QList<TaskRow> &rows)
{
    QList<int> ids;
    for (const TaskRow &row : rows)
        ids << row.key.id;
    return ids;
}

// These names are matched by text in expected_ids() and list_named(). One that neither knows falls
// into the last branch of both and would quietly test the waiting list again, so a new name needs
// a branch in each.
const QStringList list_names{QStringLiteral("day view, today"), QStringLiteral("day view, another day"),
                             QStringLiteral("agenda, today"),   QStringLiteral("agenda, another day"),
                             QStringLiteral("all tasks"),       QStringLiteral("open"),
                             QStringLiteral("waiting, searched")};

} // namespace

class TestTaskLists : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Set before anything is written, and once for the whole class: the tests share these
        // rows, so one that adds a row must remove it again.
        app_clock::set_now(QDateTime(QDate(2026, 12, 20), QTime(9, 0)));
        test_env::fresh_data_folder();
        test_env::create_schema();
        insert_rows();
    }
    void cleanupTestCase() { app_clock::reset(); }

    void pages_join_into_the_whole_order_data();
    void pages_join_into_the_whole_order();
    void whole_keys_are_the_pages_keys_data();
    void whole_keys_are_the_pages_keys();
    void found_where_the_list_holds_it_data();
    void found_where_the_list_holds_it();
    void rest_follows_the_rows_read_data();
    void rest_follows_the_rows_read();
    void long_texts_come_cut_data();
    void long_texts_come_cut();
    void day_counts_match_the_groups_data();
    void day_counts_match_the_groups();
};

void TestTaskLists::pages_join_into_the_whole_order_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("page");
    // With 900 tasks, pages of 7 end in a short one, 128 full pages and 4 rows over, while pages
    // of 1 try every possible break between rows.
    for (const QString &list : list_names)
        for (int page : {1, 7, 200})
            QTest::addRow("%s, pages of %d", qPrintable(list), page) << list << page;
}

void TestTaskLists::pages_join_into_the_whole_order()
{
    QFETCH(QString, list);
    QFETCH(int, page);
    const QList<int> expected = expected_ids(list);
    QVERIFY(!expected.isEmpty());

    const std::unique_ptr<TaskListReader> reader = list_named(list);
    QVERIFY(!reader->at_end());
    QList<int> read;
    while (!reader->at_end()) {
        const QList<TaskRow> rows = reader->next(page);
        QVERIFY(rows.size() <= page);
        // A page may come shorter than asked, but an empty one is allowed only at the end. That
        // keeps this loop from running forever.
        QVERIFY(!rows.isEmpty() || reader->at_end());
        read << ids_of(rows);
        // Stops a reader that hands out rows again and again, which the comparison after the loop
        // would never get to see.
        QVERIFY(read.size() <= expected.size());
    }
    QCOMPARE(read, expected);
}

void TestTaskLists::whole_keys_are_the_pages_keys_data()
{
    QTest::addColumn<QString>("list");
    for (const QString &list : list_names)
        QTest::newRow(qPrintable(list)) << list;
}

// The keys of the whole list, however they are held, are those its pages hand out, in order, and
// stay so when a key is put in or changed that the list's own keys could not be.
void TestTaskLists::whole_keys_are_the_pages_keys()
{
    QFETCH(QString, list);
    QList<ListKey> paged;
    // Asks for 1800 rows, twice what the table holds, so a single page has to bring the entire
    // list.
    for (const TaskRow &row : list_named(list)->next(task_count * 2))
        paged << row.key;
    ListKeys whole = list_named(list)->all_keys();
    QCOMPARE(whole.size(), paged.size());
    for (qsizetype row = 0; row < paged.size(); ++row) {
        QCOMPARE(whole.id_at(row), paged.at(row).id);
        QVERIFY(whole.at(row) == paged.at(row));
    }
    QVERIFY(whole == ListKeys(paged));

    const ListKey first = paged.first();
    // A key at odds with its place: it is done, has a priority and minutes of its own, and a part
    // that is not the first row's.
    const ListKey marked{.done = 1, .priority = 7, .minutes = 30, .id = first.id, .part = first.part + 1};
    // The same edits run on both sides. Starting from A B C D with M for the marked key: the
    // replacement gives M B C D, the insertion M A B C D, the removal M A C D and the move A C D
    // M. That is why M is expected at index 3, and why a list needs at least four rows here.
    whole.replace(0, marked);
    whole.insert(1, first);
    paged.replace(0, marked);
    paged.insert(1, first);
    whole.remove_at(2);
    paged.removeAt(2);
    whole.move(0, 3);
    paged.move(0, 3);
    QVERIFY(whole == ListKeys(paged));
    QVERIFY(whole.at(3) == marked);
}

void TestTaskLists::found_where_the_list_holds_it_data()
{
    QTest::addColumn<QString>("list");
    for (const QString &list : list_names)
        QTest::newRow(qPrintable(list)) << list;
}

void TestTaskLists::found_where_the_list_holds_it()
{
    QFETCH(QString, list);
    const QList<int> listed = expected_ids(list);
    const std::unique_ptr<TaskListReader> reader = list_named(list);
    // The same reader is read to its end first, so the finds below also show that looking up a
    // task does not depend on the reading position.
    const QList<TaskRow> whole = reader->next(int(listed.size()));
    // Ids 1, 14, 27 and so on, 70 in all. As 13 shares no factor with 30, the fixture's cycle of
    // types and statuses, every pair of them gets tried.
    for (int id = 1; id <= task_count; id += 13) {
        const std::optional<TaskRow> found = reader->find(id);
        // A task that exists but does not belong to the list must not be found either.
        QCOMPARE(found.has_value(), listed.contains(id));
        if (!found)
            continue;
        const TaskRow &row = whole.at(listed.indexOf(id));
        QCOMPARE(found->key.id, id);
        QCOMPARE(found->title, row.title);
        QCOMPARE(std::tie(found->key.done, found->key.priority, found->key.minutes),
                 std::tie(row.key.done, row.key.priority, row.key.minutes));
    }
}

void TestTaskLists::rest_follows_the_rows_read_data() { found_where_the_list_holds_it_data(); }

void TestTaskLists::rest_follows_the_rows_read()
{
    QFETCH(QString, list);
    const QList<int> expected = expected_ids(list);
    const std::unique_ptr<TaskListReader> reader = list_named(list);
    QList<int> ids = ids_of(reader->next(7));
    for (const ShownPriority &row : reader->rest())
        ids << row.task_id;
    QCOMPARE(ids, expected);
    // Asking for the rest must not move the reader: unless the first 7 rows were all there is, the
    // next page still has a row.
    QVERIFY(reader->at_end() || !reader->next(1).isEmpty());
}

void TestTaskLists::long_texts_come_cut_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("cut");
    // The two title rows stand on either side of the limit: a text of exactly card_field_limit
    // characters comes whole, and one more gets it cut.
    QTest::newRow("a title as long as a card shows") << card_field_limit << QStringLiteral("title") << false;
    QTest::newRow("a title one character longer") << card_field_limit + 1 << QStringLiteral("title") << true;
    QTest::newRow("a description of a megabyte") << (1 << 20) << QStringLiteral("description") << true;
    QTest::newRow("a related person of a megabyte") << (1 << 20) << QStringLiteral("sender") << true;
}

void TestTaskLists::long_texts_come_cut()
{
    QFETCH(int, length);
    QFETCH(QString, column);
    QFETCH(bool, cut);
    // An Arabic letter that takes two bytes in UTF-8, so a limit counted in bytes would cut the
    // title that should stay whole.
    const QString text(length, QChar(0x0628));
    int id = 0;
    {
        Connection db(Connection::Mode::write);
        id = db.exec(QStringLiteral("INSERT INTO tasks (title, task_type, status, next_follow_date) "
                                    "VALUES ('long', ?, ?, ?)"),
                     {task_type::note, task_status::open, today})
                 .lastInsertId()
                 .toInt();
        // A column name cannot be bound as a value, so it is put into the SQL text; it comes from
        // the fixed names in the data rows.
        db.exec(QStringLiteral("UPDATE tasks SET %1 = ? WHERE id = ?").arg(column), {text, id});
        db.commit();
    }
    // The day view's cards show every field.
    const std::optional<TaskRow> row = day_view_list(today, today)->find(id);
    {
        // The row goes before anything is checked, because a failed check returns at once and
        // would leave it to the tests that follow.
        Connection db(Connection::Mode::write);
        db.exec(QStringLiteral("DELETE FROM tasks WHERE id = ?"), {id});
        db.commit();
    }
    QVERIFY(row);
    const QString shown = column == QLatin1String("title")    ? row->title
                          : column == QLatin1String("sender") ? row->sender
                                                              : row->description;
    // A cut text is the first card_field_limit characters with an ellipsis after them, so it ends
    // up one character longer than the limit.
    QCOMPARE(shown, cut ? text.left(card_field_limit) + QStringLiteral("…") : text);
}

void TestTaskLists::day_counts_match_the_groups_data()
{
    QTest::addColumn<QString>("day");
    QTest::newRow("today") << today;
    QTest::newRow("another day") << other_day;
}

void TestTaskLists::day_counts_match_the_groups()
{
    QFETCH(QString, day);
    const DayCounts counts = day_counts(day, today);
    // Another day has no overdue group, so its count must be 0 even though the table holds plenty
    // of overdue rows.
    QCOMPARE(counts.overdue, day == today ? int(rows_where(day_rules::overdue(today, NullStatus::not_done)).size()) : 0);
    QCOMPARE(counts.due, int(rows_where(day_rules::due_on(day, NullStatus::not_done)).size()));
    QCOMPARE(counts.done, int(rows_where(day_rules::done_on(day)).size()));
    // More overdue rows than the views read at a time.
    QVERIFY(day != today || counts.overdue > 200);
}

KAVIMOR_TEST_MAIN(TestTaskLists)
#include "tst_task_lists.moc"
