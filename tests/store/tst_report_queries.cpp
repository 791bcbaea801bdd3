/*
 * Checks the figures, week split and list of finished tasks that a report gives for a range of
 * Jalali days, against a small fixed set of tasks. Every test starts from a new database holding
 * that set, and some add rows of their own before reading. read_report yields the totals, and
 * read_done_tasks then takes that report to fetch a slice of its finished tasks, so the report
 * must be read first. Today is passed in as text, which keeps the expected numbers independent of
 * the real clock.
 */
#include "store/connection.h"
#include "store/database.h"
#include "store/jalali.h"
#include "store/paths.h"
#include "store/report_queries.h"
#include "store/vocabulary.h"
#include "support/test_env.h"
#include "support/test_files.h"

#include <QApplication>

using report_queries::Counts;
using report_queries::Range;
// Makes Counts known to Qt's metatype system, through which test table columns are stored and
// fetched; the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Counts)

namespace {

// Two Jalali weeks across the end of month 8: Saturday 1405/08/23 to Friday 1405/08/29, and
// Saturday 1405/08/30 to Friday 1405/09/06. Today is 1405/09/29.
const Range two_weeks{QStringLiteral("1405/08/23"), QStringLiteral("1405/09/06")};
const Range first_week{QStringLiteral("1405/08/23"), QStringLiteral("1405/08/29")};
// Ends one day after today, unlike the other two ranges, so it shows the case where overdue work
// is judged as of today.
const Range month_9{QStringLiteral("1405/09/01"), QStringLiteral("1405/09/30")};
const QString today = QStringLiteral("1405/09/29");
const QString odd_type = QStringLiteral("گزارش");

// One row to insert. The nullable columns are QVariant so that an invalid one is bound as SQL
// NULL, which is how a task without a type or status is made.
struct Task {
    const char *title;
    QVariant type, status, create_date, follow, event_date, done_date;
    QStringList followups = {};
};

// Each task sits on or near an edge of two_weeks, and the expected numbers below are counted by
// hand from these rows. Changing or adding one task means recounting the totals, the weekly
// figures and the done lists as well.
void insert_fixture()
{
    const QVariant none;
    const QVariant open = task_status::open, done = task_status::done;
    // Takes only month and day and puts 1405 in front, so every date made with it falls in that
    // year.
    const auto d = [](const char *day) { return QVariant(QStringLiteral("1405/") + QString::fromLatin1(day)); };
    const Task tasks[] = {
        {"letter open", task_type::letter, open, d("08/23"), d("08/25"), none, none, {"1405/08/23", "1405/08/22"}},
        {"letter done", task_type::letter, done, d("08/24"), d("08/26"), none, d("08/30")},
        {"call done on the first day", task_type::call, done, d("08/22"), none, none, d("08/23")},
        {"call due on the last day", task_type::call, open, d("09/06"), d("09/06"), none, none},
        {"meeting", task_type::meeting, open, d("08/28"), none, d("08/28"), none, {"1405/09/06"}},
        {"webinar done after", task_type::webinar, done, d("08/29"), none, d("08/29"), d("09/07")},
        {"note without status", task_type::note, none, d("08/30"), d("09/01"), none, none, {"1405/09/07"}},
        {"other created after", task_type::other, open, d("09/07"), d("09/10"), none, none},
        {"done without type", none, done, d("09/01"), none, none, d("09/05"), {"1405/09/02"}},
        {"done of another type", odd_type, done, d("09/02"), none, none, d("09/06")},
        {"letter done before", task_type::letter, done, d("08/01"), d("08/10"), none, d("08/22")},
        {"call without follow-up", task_type::call, open, d("08/26"), QString(), none, none},
    };
    Connection db;
    for (const Task &task : tasks) {
        const qint64 id = db.exec(QStringLiteral("INSERT INTO tasks (title, task_type, status, create_date, "
                                                 "next_follow_date, event_date, done_date) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                                  {QString::fromUtf8(task.title), task.type, task.status, task.create_date,
                                   task.follow, task.event_date, task.done_date})
                              .lastInsertId()
                              .toLongLong();
        // Follow-ups point to their task by the id the insert just returned, and are counted by
        // their own date: of the open letter's two, 08/23 is inside two_weeks and 08/22 is one day
        // before it.
        for (const QString &day : task.followups)
            db.exec(QStringLiteral("INSERT INTO followups (task_id, follow_date, person) VALUES (?, ?, ?)"),
                    {id, day, QStringLiteral("x")});
    }
    db.commit();
}

} // namespace

// What a failed comparison prints.
namespace QTest {
// Qt Test picks this up to print both sides of a failed QCOMPARE and frees the text with delete[],
// hence qstrdup. It has to be declared before the first comparison of Counts.
template <>
char *toString(const Counts &c)
{
    return qstrdup(QStringLiteral("created %1, done %2, overdue %3, follow-ups %4")
                       .arg(c.created).arg(c.done).arg(c.overdue).arg(c.followups).toUtf8().constData());
}
template <>
char *toString(const Range &r)
{
    return qstrdup((r.from + QLatin1Char('-') + r.to).toUtf8().constData());
}
} // namespace QTest

namespace {

// Fills the fields by position. All four are ints, so a swapped pair would still compile and only
// show up as wrong expectations.
Counts counts(int created, int done, int overdue, int followups) { return {created, done, overdue, followups}; }

} // namespace

class TestReportQueries : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before every test and every data row, so added tasks or a damaged file
    // never reach the next one. The order is fixed: the folder holds the database, and the inserts
    // need its tables.
    void init()
    {
        test_env::fresh_data_folder();
        create_database();
        insert_fixture();
    }
    void counts_by_type_data();
    void counts_by_type();
    void weeks_and_done_list_data();
    void weeks_and_done_list();
    void done_list_by_pages();
    void week_and_month_of_data();
    void week_and_month_of();
    void rows_cut_short_throw();
};

void TestReportQueries::counts_by_type_data()
{
    QTest::addColumn<Range>("range");
    QTest::addColumn<QString>("type");   // "total" for the total
    QTest::addColumn<Counts>("expected");
    QTest::addColumn<QString>("overdue_day");
    const QString day_after = QStringLiteral("1405/09/07");
    // Created, done, overdue at the end (the day after the range), follow-ups logged.
    QTest::newRow("letters") << two_weeks << task_type::letter << counts(2, 1, 1, 1) << day_after;
    // Created on 08/26 and 09/06 makes two, and the one done on 08/23 counts though it was created
    // on 08/22. The call due on 09/06 is overdue by 09/07, while the one without a follow-up date
    // is not.
    QTest::newRow("calls: the range's first and last days count") << two_weeks << task_type::call
                                                                   << counts(2, 1, 1, 0) << day_after;
    // The meeting's event day, 08/28, is long past by 09/07, yet it adds nothing to overdue.
    QTest::newRow("meetings are never overdue") << two_weeks << task_type::meeting << counts(1, 0, 0, 1) << day_after;
    QTest::newRow("webinars: done the day after") << two_weeks << task_type::webinar << counts(1, 0, 0, 0)
                                                  << day_after;
    QTest::newRow("notes: no status is not done") << two_weeks << task_type::note << counts(1, 0, 1, 0) << day_after;
    QTest::newRow("other: a type with nothing") << two_weeks << task_type::other << counts(0, 0, 0, 0) << day_after;
    QTest::newRow("no type") << two_weeks << QString() << counts(1, 1, 0, 1) << day_after;
    QTest::newRow("a type of its own") << two_weeks << odd_type << counts(1, 1, 0, 0) << day_after;
    // The sum of the rows above, so tasks with no type or an unlisted type count in the total too:
    // created is 2+2+1+1+1+0+1+1 = 9.
    QTest::newRow("two weeks in all") << two_weeks << "total" << counts(9, 4, 3, 3) << day_after;
    QTest::newRow("the first week") << first_week << "total" << counts(5, 1, 1, 1) << QStringLiteral("1405/08/30");
    // Overdue is not limited to tasks created in the range: the letter due 08/25 counts along with
    // those due 09/01, 09/06 and 09/10. Today stands in for the day after the range, which has not
    // come yet.
    QTest::newRow("a month not over: overdue as of today") << month_9 << "total" << counts(4, 3, 4, 3) << today;
}

void TestReportQueries::counts_by_type()
{
    QFETCH(Range, range);
    QFETCH(QString, type);
    QFETCH(Counts, expected);
    QFETCH(QString, overdue_day);
    const report_queries::Report report = report_queries::read_report(range, today);
    QCOMPARE(report.overdue_day, overdue_day);
    // The six types always, in the forms' order, then the others in text order.
    QStringList types;
    for (const report_queries::TypeCounts &row : report.by_type)
        types << row.type;
    QCOMPARE(types.mid(0, 6), task_type::all);
    // The total is kept apart from the rows by type, so it is compared here and the row lookup
    // below is skipped.
    if (type == QLatin1String("total")) {
        QCOMPARE(report.total, expected);
        return;
    }
    const qsizetype at = types.indexOf(type);
    QVERIFY2(at >= 0, qPrintable(type));
    QCOMPARE(report.by_type[at].counts, expected);
    // Reached only for a type outside the six. The whole tail is compared, so an extra or
    // misplaced row fails as well.
    if (at >= 6)
        QCOMPARE(types.mid(6), (QStringList{QString(), odd_type}));
}

void TestReportQueries::weeks_and_done_list_data()
{
    QTest::addColumn<Range>("range");
    QTest::addColumn<QStringList>("weeks");   // first and last day of each week
    QTest::addColumn<QList<int>>("done");
    QTest::addColumn<QStringList>("done_titles");
    QTest::newRow("two weeks across the month's end")
        << two_weeks << QStringList{"1405/08/23-1405/08/29", "1405/08/30-1405/09/06"} << QList<int>{1, 3}
        << QStringList{"call done on the first day", "letter done", "done without type", "done of another type"};
    // Weeks run Saturday to Friday but are cut to the range: 09/01 is a Sunday, so the first has
    // six days, and the last stops at 09/30 after three. Weeks with nothing done still appear,
    // with 0.
    QTest::newRow("a month that begins on a Sunday")
        << month_9
        << QStringList{"1405/09/01-1405/09/06", "1405/09/07-1405/09/13", "1405/09/14-1405/09/20",
                       "1405/09/21-1405/09/27", "1405/09/28-1405/09/30"}
        << QList<int>{2, 1, 0, 0, 0} << QStringList{"done without type", "done of another type", "webinar done after"};
    QTest::newRow("one day") << Range{QStringLiteral("1405/09/06"), QStringLiteral("1405/09/06")}
                             << QStringList{"1405/09/06-1405/09/06"} << QList<int>{1}
                             << QStringList{"done of another type"};
}

void TestReportQueries::weeks_and_done_list()
{
    QFETCH(Range, range);
    QFETCH(QStringList, weeks);
    QFETCH(QList<int>, done);
    QFETCH(QStringList, done_titles);
    const report_queries::Report report = report_queries::read_report(range, today);
    QStringList shown_weeks;
    QList<int> shown_done;
    for (const report_queries::Week &week : report.weeks) {
        shown_weeks << week.first_day + QLatin1Char('-') + week.last_day;
        shown_done << week.done;
    }
    QCOMPARE(shown_weeks, weeks);
    QCOMPARE(shown_done, done);
    QStringList titles;
    // Starts at position 0 and asks for more tasks than the fixture has, so the whole list comes
    // back in order.
    for (const report_queries::DoneTask &task : report_queries::read_done_tasks(report, 0, 100))
        titles << task.title;
    QCOMPARE(titles, done_titles);
}

void TestReportQueries::done_list_by_pages()
{
    // Several tasks done on one day, recorded out of their order in the list: a page may begin
    // inside a day and run into the next.
    {
        // The inner block closes this connection before the report is read.
        Connection db;
        // Sorted by day, then by order of entry, these give pages 1, 3, 4 on 08/24 and 0, 2, 5 on
        // 08/25, set between the fixture's 08/23 and 08/30 tasks.
        const QStringList days = {"1405/08/25", "1405/08/24", "1405/08/25", "1405/08/24", "1405/08/24", "1405/08/25"};
        for (int i = 0; i < days.size(); ++i)
            db.exec(QStringLiteral("INSERT INTO tasks (title, task_type, status, create_date, done_date) "
                                   "VALUES (?, ?, ?, '1405/08/20', ?)"),
                    {QStringLiteral("page %1").arg(i), task_type::all[i % 6], task_status::done, days[i]});
        db.commit();
    }
    const report_queries::Report report = report_queries::read_report(two_weeks, today);
    const QStringList whole = {"call done on the first day", "page 1", "page 3", "page 4", "page 0", "page 2",
                               "page 5", "letter done", "done without type", "done of another type"};
    QCOMPARE(report.total.done, int(whole.size()));
    // Each entry holds a day and the number of tasks done on it. The second day has three, so
    // pages can begin in the middle of it.
    QCOMPARE(report.done_days.first(), (report_queries::DoneDay{QStringLiteral("1405/08/23"), 1}));
    QCOMPARE(report.done_days.at(1), (report_queries::DoneDay{QStringLiteral("1405/08/24"), 3}));
    for (int count : {1, 2, 3, 5, 20}) {
        // Goes one past the last index, where the page must be empty. From 2 with a count of 3,
        // the page is "page 3", "page 4", "page 0": it starts inside 08/24 and ends in 08/25.
        // QList::mid shortens at the end, just as a last page must.
        for (int first = 0; first <= whole.size(); ++first) {
            QStringList titles;
            for (const report_queries::DoneTask &task : report_queries::read_done_tasks(report, first, count))
                titles << task.title;
            QVERIFY2(titles == whole.mid(first, count), qPrintable(QStringLiteral("from %1, %2: %3")
                                                                      .arg(first).arg(count).arg(titles.join(", "))));
        }
    }
}

void TestReportQueries::week_and_month_of_data()
{
    QTest::addColumn<QString>("day");
    QTest::addColumn<Range>("week");
    QTest::addColumn<Range>("month");
    QTest::newRow("a Sunday") << "1405/09/29" << Range{"1405/09/28", "1405/10/04"} << Range{"1405/09/01", "1405/09/30"};
    QTest::newRow("a Saturday") << "1405/08/30" << Range{"1405/08/30", "1405/09/06"} << Range{"1405/08/01", "1405/08/30"};
    // 1403/12/30 is a Thursday, so the week has six days in Esfand and its Friday is 1404/01/01.
    // Unlike the weeks inside a report, week_of gives a full seven days.
    QTest::newRow("a leap year's last day: its week runs into the new year")
        << "1403/12/30" << Range{"1403/12/25", "1404/01/01"} << Range{"1403/12/01", "1403/12/30"};
    QTest::newRow("the last month of a common year")
        << "1404/12/10" << Range{"1404/12/09", "1404/12/15"} << Range{"1404/12/01", "1404/12/29"};
}

void TestReportQueries::week_and_month_of()
{
    QFETCH(QString, day);
    QFETCH(Range, week);
    QFETCH(Range, month);
    const auto date = JalaliDate::from_string(day);
    QVERIFY(date);
    QCOMPARE(report_queries::week_of(*date), week);
    QCOMPARE(report_queries::month_of(*date), month);
}

void TestReportQueries::rows_cut_short_throw()
{
    // A report over rows that stop part-way is a failed read, never smaller numbers or a shorter
    // list.
    {
        Connection db(Connection::Mode::write);
        // All 400 tasks are done inside two_weeks, so both reads have to cover them, and 300
        // characters of filler in each spread the table over many database pages.
        for (int i = 0; i < 400; ++i)
            db.exec(QStringLiteral("INSERT INTO tasks (title, task_type, status, create_date, done_date, description) "
                                   "VALUES (?, ?, ?, '1405/08/24', '1405/08/25', ?)"),
                    {QStringLiteral("کار %1").arg(i), task_type::call, task_status::done, QString(300, QLatin1Char('x'))});
        db.commit();
    }
    // Done after the block above has closed its connection, since the file is altered beneath
    // SQLite.
    test_files::damage_a_page(DB_FILE());
    bool raised = false;
    // Either read may be the one to meet the damage, so both are inside the try. The list is asked
    // for in full, using the report's own total as the count.
    try {
        const report_queries::Report report = report_queries::read_report(two_weeks, today);
        report_queries::read_done_tasks(report, 0, report.total.done);
    } catch (const DbError &error) {
        raised = true;
        QCOMPARE(error.kind(), DbError::Kind::damaged);
    }
    // Without this flag, a read that quietly returned fewer rows would skip the catch and pass.
    QVERIFY(raised);
}

KAVIMOR_TEST_MAIN(TestReportQueries)
#include "tst_report_queries.moc"
