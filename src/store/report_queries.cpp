#include "store/report_queries.h"

#include "store/connection.h"
#include "store/day_rules.h"
#include "store/task_lists.h"
#include "store/text_cut.h"
#include "store/vocabulary.h"

#include <QMap>
#include <QSqlQuery>
#include <algorithm>
#include <tuple>

namespace report_queries {

Range week_of(const JalaliDate &day)
{
    const JalaliDate saturday = day.add_days(-day.weekday());
    return {saturday.to_string(), saturday.add_days(6).to_string()};
}

Range month_of(const JalaliDate &day)
{
    const auto first = JalaliDate::from_ymd(day.year(), day.month(), 1);
    const auto last = JalaliDate::from_ymd(day.year(), day.month(), JalaliDate::days_in_month(day.year(), day.month()));
    return {first->to_string(), last->to_string()};
}

namespace {

// The weeks of the chart for `range`, each with done 0; empty for a range that is not two
// stored dates in order.
QList<Week> weeks_of(const Range &range)
{
    const auto from = JalaliDate::from_string(range.from);
    const auto to = JalaliDate::from_string(range.to);
    QList<Week> weeks;
    if (!from || !to || *to < *from)
        return weeks;
    for (JalaliDate saturday = from->add_days(-from->weekday()); saturday <= *to; saturday = saturday.add_days(7)) {
        const JalaliDate friday = saturday.add_days(6);
        weeks.append({std::max(saturday, *from).to_string(), std::min(friday, *to).to_string(), 0});
    }
    return weeks;
}

// Adds each (type, count) row of `query` into the field of the type's counts.
void add_counts(QSqlQuery query, QMap<QString, Counts> &by_type, int Counts::*field)
{
    while (next_row(query))
        by_type[query.value(0).toString()].*field += query.value(1).toInt();
}

} // namespace

Report read_report(const Range &range, const QString &today)
{
    Report report;
    report.range = range;
    const auto day_after = JalaliDate::from_string(range.to);
    const QString after_range = day_after ? day_after->add_days(1).to_string() : range.to;
    report.overdue_day = std::min(after_range, today);

    QMap<QString, Counts> by_type;
    // One connection, one transaction: every number below reads the same snapshot.
    Connection db;
    // Grouped by day as well, the index's own order, so the engine counts as it walks the index
    // instead of sorting every row of the range by its type first.
    add_counts(db.exec(QStringLiteral("SELECT COALESCE(task_type, ''), COUNT(*) FROM tasks "
                                      "WHERE create_date BETWEEN ? AND ? GROUP BY create_date, task_type"),
                       {range.from, range.to}),
               by_type, &Counts::created);
    // A task without a status is not done, as in every other window. Counted in the parts that
    // the status index serves, so only the rows not done are visited.
    for (const day_rules::Condition &overdue : day_rules::overdue_parts(report.overdue_day))
        add_counts(db.exec(QStringLiteral("SELECT COALESCE(task_type, ''), COUNT(*) FROM tasks WHERE ") + overdue.sql
                               + QStringLiteral(" GROUP BY 1"),
                           overdue.params),
                   by_type, &Counts::overdue);
    // The follow-ups counted by their task first, so that each task's type is read once, the
    // tasks in the table's order.
    add_counts(db.exec(QStringLiteral("SELECT COALESCE(t.task_type, ''), SUM(f.logged) FROM "
                                      "(SELECT task_id, COUNT(*) AS logged FROM followups "
                                      "WHERE follow_date BETWEEN ? AND ? GROUP BY task_id) AS f "
                                      "JOIN tasks AS t ON t.id = f.task_id GROUP BY 1"),
                       {range.from, range.to}),
               by_type, &Counts::followups);

    // The done tasks by day and type, from the index that holds the status, the done date and
    // the type: the counts by type, the chart's weeks and the places of the list's pages.
    QSqlQuery done = db.exec(QStringLiteral("SELECT done_date, COALESCE(task_type, ''), COUNT(*) FROM tasks "
                                            "WHERE status = ? AND done_date BETWEEN ? AND ? "
                                            "GROUP BY done_date, task_type ORDER BY done_date"),
                             {task_status::done, range.from, range.to});
    while (next_row(done)) {
        const QString day = done.value(0).toString();
        const int count = done.value(2).toInt();
        by_type[done.value(1).toString()].done += count;
        if (report.done_days.isEmpty() || report.done_days.last().day != day)
            report.done_days.append({day, 0});
        report.done_days.last().done += count;
    }

    for (const QString &type : task_type::all)
        report.by_type.append({type, by_type.take(type)});
    // QMap keeps the remaining types in text order.
    for (auto it = by_type.cbegin(); it != by_type.cend(); ++it)
        report.by_type.append({it.key(), it.value()});
    for (const TypeCounts &row : report.by_type) {
        report.total.created += row.counts.created;
        report.total.done += row.counts.done;
        report.total.overdue += row.counts.overdue;
        report.total.followups += row.counts.followups;
    }

    // The days are in date order, and so are the weeks: one walk fills them.
    report.weeks = weeks_of(range);
    qsizetype week = 0;
    for (const DoneDay &day : std::as_const(report.done_days)) {
        while (week < report.weeks.size() && day.day > report.weeks[week].last_day)
            ++week;
        if (week < report.weeks.size())
            report.weeks[week].done += day.done;
    }
    return report;
}

QList<DoneTask> read_done_tasks(const Report &report, qsizetype first, int count)
{
    // The day that holds the place `first`, and how far into that day's tasks it lies.
    qsizetype before = 0;
    qsizetype day = 0;
    while (day < report.done_days.size() && before + report.done_days[day].done <= first)
        before += report.done_days[day++].done;
    if (count <= 0 || first < 0 || day == report.done_days.size())
        return {};

    // The page's ids in the list's order come from the index alone, the offset passing over no
    // more than the tasks of one day; then only their rows are read, by id. One statement with
    // no list of ids to bind, which at hundreds of ids costs more to prepare than to run.
    Connection db;
    QSqlQuery rows = db.exec(
        QStringLiteral("SELECT t.id, SUBSTR(t.title, 1, ?), t.task_type, SUBSTR(t.sender, 1, ?), t.done_date FROM "
                       "(SELECT id FROM tasks WHERE status = ? AND done_date BETWEEN ? AND ? "
                       "ORDER BY done_date, id LIMIT ? OFFSET ?) AS page "
                       "JOIN tasks AS t ON t.id = page.id"),
        {card_field_limit + 1, card_field_limit + 1, task_status::done, report.done_days[day].day, report.range.to,
         count, first - before});
    // Cut as a list's card cuts them: read one character past the limit, so that a cut text is
    // told from one of exactly the limit's length.
    const auto text = [](const QVariant &value) { return cut_text(text_or_empty(value), card_field_limit); };
    QList<DoneTask> tasks;
    while (next_row(rows))
        tasks.append({.id = rows.value(0).toLongLong(),
                      .title = text(rows.value(1)),
                      .type = text_or_empty(rows.value(2)),
                      .sender = text(rows.value(3)),
                      .done_date = text_or_empty(rows.value(4))});
    // The join keeps no order of its own: the page's is the list's.
    std::sort(tasks.begin(), tasks.end(), [](const DoneTask &a, const DoneTask &b) {
        return std::tie(a.done_date, a.id) < std::tie(b.done_date, b.id);
    });
    return tasks;
}

} // namespace report_queries
