#include "store/report_queries.h"

#include "store/connection.h"
#include "store/day_rules.h"
#include "store/vocabulary.h"

#include <QMap>
#include <QSqlQuery>
#include <algorithm>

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
    add_counts(db.exec(QStringLiteral("SELECT COALESCE(task_type, ''), COUNT(*) FROM tasks "
                                      "WHERE create_date BETWEEN ? AND ? GROUP BY 1"),
                       {range.from, range.to}),
               by_type, &Counts::created);
    // A task without a status is not done, as in every other window. Counted in the parts that
    // the status index serves, so only the rows not done are visited.
    for (const day_rules::Condition &overdue : day_rules::overdue_parts(report.overdue_day))
        add_counts(db.exec(QStringLiteral("SELECT COALESCE(task_type, ''), COUNT(*) FROM tasks WHERE ") + overdue.sql
                               + QStringLiteral(" GROUP BY 1"),
                           overdue.params),
                   by_type, &Counts::overdue);
    add_counts(db.exec(QStringLiteral("SELECT COALESCE(t.task_type, ''), COUNT(*) FROM followups AS f "
                                      "JOIN tasks AS t ON t.id = f.task_id "
                                      "WHERE f.follow_date BETWEEN ? AND ? GROUP BY 1"),
                       {range.from, range.to}),
               by_type, &Counts::followups);

    // The done tasks once; their counts by type and by week follow from the list. Found by the
    // done date's index, in its order (the "+" keeps the engine off the status index, whose done
    // rows are most of a long-used file).
    QSqlQuery done = db.exec(QStringLiteral("SELECT id, title, task_type, sender, done_date FROM tasks "
                                            "WHERE +status = ? AND done_date BETWEEN ? AND ? ORDER BY done_date, id"),
                             {task_status::done, range.from, range.to});
    while (next_row(done)) {
        DoneTask task{.id = done.value(0).toLongLong(),
                      .title = done.value(1).toString(),
                      .type = done.value(2).toString(),
                      .sender = done.value(3).toString(),
                      .done_date = done.value(4).toString()};
        ++by_type[task.type].done;
        report.done_tasks.append(std::move(task));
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

    // The list is in date order, and so are the weeks: one walk fills them.
    report.weeks = weeks_of(range);
    qsizetype week = 0;
    for (const DoneTask &task : report.done_tasks) {
        while (week < report.weeks.size() && task.done_date > report.weeks[week].last_day)
            ++week;
        if (week < report.weeks.size())
            ++report.weeks[week].done;
    }
    return report;
}

} // namespace report_queries
