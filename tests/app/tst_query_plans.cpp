// Every statement that reads tasks by a day, a status or a date is served by an index: none
// walks the whole table, which at a hundred thousand tasks costs a frame or more each time.
#include "calendar/jalali_calendar.h"
#include "dashboard/ui_main.h"
#include "store/clock.h"
#include "store/connection.h"
#include "store/day_lists.h"
#include "store/day_rules.h"
#include "store/report_queries.h"
#include "store/task_lists.h"
#include "store/vocabulary.h"
#include "support/test_env.h"
#include "tray/notifications.h"
#include "views/task_detail.h"

#include <QApplication>
#include <QRegularExpression>
#include <QSqlRecord>
#include <functional>

namespace {

struct Recorded {
    QString sql;
    QVariantList params;
};
QList<Recorded> recorded;
void record(const QString &sql, const QVariantList &params) { recorded.append({sql, params}); }

void select_ids(const day_rules::Condition &condition)
{
    Connection db;
    db.exec(QStringLiteral("SELECT id FROM tasks WHERE ") + condition.sql, condition.params);
}

struct PlanCase {
    const char *name;
    std::function<void()> run;
};

// A list as a window reads it: its first page, the rest after it, and one task found in it again.
void read_list(std::unique_ptr<TaskListReader> list)
{
    const QList<TaskRow> first = list->next(2);
    list->rest();
    if (!first.isEmpty())
        list->find(first.first().key.id);
}

const QList<PlanCase> &plan_cases()
{
    // The all-tasks search looks inside titles, people and descriptions, and its unfiltered list
    // shows every row, newest first, a page at a time: the table's own order serves it, and no
    // index serves the search, so they are not here.
    static const QList<PlanCase> cases = {
        {"main page: the four counters", [] { MainPage page; }},
        {"tray: the day's meetings, webinars and follow-up hours",
         [] { TrayNotificationManager::get_active_events(app_clock::now()); }},
        {"tray: the daily digest",
         [] {
             TrayNotificationManager tray(qApp);
             tray.check_digest();
         }},
        {"calendar: the busy days of the month shown", [] { JalaliCalendar calendar; }},
        {"day view: today", [] { read_list(day_view_list(app_clock::today_string(), app_clock::today_string())); }},
        {"day view: another day",
         [] { read_list(day_view_list(QStringLiteral("1405/01/01"), app_clock::today_string())); }},
        {"day view: today's counters", [] { day_counts(app_clock::today_string(), app_clock::today_string()); }},
        {"all tasks: the status filter",
         [] { read_list(all_tasks_list({.search = QString(), .status = task_status::waiting})); }},
        {"all tasks: the open filter",
         [] { read_list(all_tasks_list({.search = QString(), .status = task_status::open})); }},
        {"desktop widget: today's agenda",
         [] { read_list(get_today_tasks(app_clock::today_string(), app_clock::today_string())); }},
        {"desktop widget: another day's agenda",
         [] { read_list(get_today_tasks(QStringLiteral("1405/01/01"), app_clock::today_string())); }},
        {"detail window: a task and its follow-ups", [] { TaskDetail detail(1); }},
        {"due on a day", [] { select_ids(day_rules::due_on(app_clock::today_string())); }},
        {"due on a day, a NULL status as not done",
         [] { select_ids(day_rules::due_on(app_clock::today_string(), day_rules::NullStatus::not_done)); }},
        {"overdue", [] { select_ids(day_rules::overdue(app_clock::today_string())); }},
        {"overdue, a NULL status as not done",
         [] { select_ids(day_rules::overdue(app_clock::today_string(), day_rules::NullStatus::not_done)); }},
        {"done on a day", [] { select_ids(day_rules::done_on(app_clock::today_string())); }},
        // A day's own tasks are the rules ORed together; its overdue ones are read by status.
        {"due or done, ORed",
         [] {
             const QString today = app_clock::today_string();
             const day_rules::Condition due = day_rules::due_on(today, day_rules::NullStatus::not_done);
             const day_rules::Condition done = day_rules::done_on(today);
             select_ids({due.sql + QStringLiteral(" OR ") + done.sql, due.params + done.params});
         }},
        {"report: a year's counts, chart and a page of its done list",
         [] {
             const report_queries::Report report = report_queries::read_report(
                 {QStringLiteral("1405/01/01"), QStringLiteral("1405/12/29")}, app_clock::today_string());
             report_queries::read_done_tasks(report, 1, 2);
         }},
        {"overdue, each part by status",
         [] {
             for (const day_rules::Condition &part : day_rules::overdue_parts(app_clock::today_string()))
                 select_ids(part);
         }},
    };
    return cases;
}

// The lines of the engine's plan for one statement.
QStringList plan_of(const Recorded &statement)
{
    Connection db;
    QSqlQuery plan = db.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + statement.sql, statement.params);
    const int detail = plan.record().indexOf(QStringLiteral("detail"));
    QStringList lines;
    while (plan.next())
        lines << plan.value(detail).toString();
    return lines;
}

} // namespace

class TestQueryPlans : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        app_clock::set_now(QDateTime(QDate(2026, 12, 20), QTime(10, 0)));
        test_env::fresh_data_folder();
        test_env::create_schema();
        Connection db;
        const QString today = app_clock::today_string();
        for (const QString &type : task_type::all)
            for (const QString &status : task_status::all)
                db.exec(QStringLiteral("INSERT INTO tasks (title, task_type, status, next_follow_date, event_date, "
                                       "event_time, done_date) VALUES ('کار', ?, ?, ?, ?, '10:00', ?)"),
                        {type, status, today, today, today});
        db.commit();
    }
    void cleanup()
    {
        Connection::set_statement_observer(nullptr);
        app_clock::reset();
    }

    void no_whole_table_scan_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < plan_cases().size(); ++i)
            QTest::newRow(plan_cases()[i].name) << i;
    }

    void no_whole_table_scan()
    {
        QFETCH(int, index);
        recorded.clear();
        Connection::set_statement_observer(record);
        plan_cases()[index].run();
        Connection::set_statement_observer(nullptr);

        // "SCAN tasks" (or its alias) alone is a walk through the table's rows; through an index
        // it names it. A subquery's rows, counted first and kept apart ("MATERIALIZE f"), are
        // walked as "SCAN f" too, which reads no table.
        static const QRegularExpression whole_table(QStringLiteral("^SCAN (\\w+)$"));
        static const QRegularExpression kept_apart(QStringLiteral("MATERIALIZE (\\w+)$"));
        int reads = 0;
        for (const Recorded &statement : std::as_const(recorded)) {
            if (!statement.sql.startsWith(QLatin1String("SELECT")))
                continue;
            ++reads;
            const QStringList plan = plan_of(statement);
            QVERIFY2(!plan.isEmpty(), qPrintable(statement.sql));
            QStringList subqueries;
            for (const QString &line : plan)
                if (const QRegularExpressionMatch kept = kept_apart.match(line); kept.hasMatch())
                    subqueries << kept.captured(1);
            for (const QString &line : plan) {
                const QRegularExpressionMatch walk = whole_table.match(line);
                QVERIFY2(!walk.hasMatch() || subqueries.contains(walk.captured(1)),
                         qPrintable(statement.sql + QStringLiteral(" → ") + line));
            }
        }
        QVERIFY(reads > 0);
    }
};

KAVIMOR_TEST_MAIN(TestQueryPlans)
#include "tst_query_plans.moc"
