#include "store/day_rules.h"

#include "store/vocabulary.h"

namespace day_rules {

namespace {
QString not_done_sql(NullStatus null_status)
{
    return null_status == NullStatus::not_done ? QStringLiteral("COALESCE(status, '') != ?")
                                               : QStringLiteral("status != ?");
}

// One half of the rule: not done, of the half's types, its date column passing `date_test`. The
// status test stands in each half, not once in front of both: the engine serves an OR through
// the indexes of its branches only when each branch holds its indexed test itself, also once the
// condition is ORed with others, as the day view's and the desktop widget's lists are.
Condition due_half(bool events, const QString &date_test, const QVariantList &dates, NullStatus null_status)
{
    return {QStringLiteral("(%1 AND task_type %2 (?, ?) AND %3 %4)")
                .arg(not_done_sql(null_status), events ? QStringLiteral("IN") : QStringLiteral("NOT IN"),
                     events ? QStringLiteral("event_date") : QStringLiteral("next_follow_date"), date_test),
            QVariantList{task_status::done, task_type::meeting, task_type::webinar} + dates};
}

} // namespace

Condition due_on(const QString &day, NullStatus null_status)
{
    const Condition events = due_half(true, QStringLiteral("= ?"), {day}, null_status);
    const Condition others = due_half(false, QStringLiteral("= ?"), {day}, null_status);
    return {QStringLiteral("(%1 OR %2)").arg(events.sql, others.sql), events.params + others.params};
}

QList<DueHalf> due_between(const QString &first, const QString &last, NullStatus null_status)
{
    const QString range = QStringLiteral("BETWEEN ? AND ?");
    return {{QStringLiteral("event_date"), due_half(true, range, {first, last}, null_status)},
            {QStringLiteral("next_follow_date"), due_half(false, range, {first, last}, null_status)}};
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
