#include "store/day_rules.h"

#include "store/vocabulary.h"

namespace day_rules {

namespace {
QString not_done_sql(NullStatus null_status)
{
    return null_status == NullStatus::not_done ? QStringLiteral("COALESCE(status, '') != ?")
                                               : QStringLiteral("status != ?");
}
} // namespace

Condition due_on(const QString &day, NullStatus null_status)
{
    // The status test stands in each branch, not once in front of both: the engine serves an OR
    // through the indexes of its branches only when each branch holds its indexed equality
    // itself, also once the condition is ORed with others, as the day view's and the desktop
    // widget's lists are.
    return {QStringLiteral("((%1 AND task_type IN (?, ?) AND event_date = ?) OR "
                           "(%1 AND task_type NOT IN (?, ?) AND next_follow_date = ?))")
                .arg(not_done_sql(null_status)),
            {task_status::done, task_type::meeting, task_type::webinar, day, task_status::done, task_type::meeting,
             task_type::webinar, day}};
}

Condition overdue(const QString &today, NullStatus null_status)
{
    return {QStringLiteral("(%1 AND task_type NOT IN (?, ?) AND next_follow_date IS NOT NULL AND "
                           "TRIM(next_follow_date) != '' AND next_follow_date < ?)")
                .arg(not_done_sql(null_status)),
            {task_status::done, task_type::meeting, task_type::webinar, today}};
}

QList<Condition> overdue_parts(const QString &today)
{
    // The unary "+" keeps the engine from taking the follow-up date's index instead, whose range
    // runs through every earlier day and so through nearly the whole table.
    const QString rest = QStringLiteral(" AND task_type NOT IN (?, ?) AND +next_follow_date IS NOT NULL AND "
                                        "TRIM(next_follow_date) != '' AND +next_follow_date < ?)");
    const QVariantList rest_params{task_type::meeting, task_type::webinar, today};
    return {{QStringLiteral("(status IS NULL") + rest, rest_params},
            {QStringLiteral("(status < ?") + rest, QVariantList{task_status::done} + rest_params},
            {QStringLiteral("(status > ?") + rest, QVariantList{task_status::done} + rest_params}};
}

Condition done_on(const QString &day)
{
    return {QStringLiteral("(status = ? AND done_date = ?)"), {task_status::done, day}};
}

} // namespace day_rules
