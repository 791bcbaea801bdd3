/*
 * Builds the task lists of one day and the numbers shown for its groups, both from the same day
 * rule conditions. The two list functions differ in order and card fields but share the same
 * parts, whose positions come back in each ListKey. One counting function asks the database
 * afresh; the other adjusts counts already held, using the keys of one task before and after a
 * write.
 */
#include "store/day_lists.h"

#include "store/connection.h"

namespace {

using day_rules::NullStatus;

// The parts of a day's lists: its own tasks, due or done on it, then on today the overdue ones.
constexpr int own_part = 0;
// Must match the position at which day_parts appends the overdue part, since group_of tells the
// groups apart by it.
constexpr int overdue_part = 1;

QList<ListPart> day_parts(const QString &day, const QString &today)
{
    QList<ListPart> parts{{.conditions = {day_rules::due_on(day, NullStatus::not_done), day_rules::done_on(day)}}};
    if (day == today)
        parts.append({.conditions = day_rules::overdue_parts(today), .paged = true});
    return parts;
}

// The count of `counts` that the task of `key` is counted in.
int *group_of(DayCounts &counts, const ListKey &key)
{
    // Tested before the done flag, which only splits the day's own part.
    if (key.part == overdue_part)
        return &counts.overdue;
    if (key.part == own_part)
        return key.done ? &counts.done : &counts.due;
    return nullptr;
}

} // namespace

std::unique_ptr<TaskListReader> day_view_list(const QString &day, const QString &today)
{
    return std::make_unique<TaskListReader>(ListOrder::manual, day_parts(day, today));
}

std::unique_ptr<TaskListReader> get_today_tasks(const QString &day, const QString &today)
{
    return std::make_unique<TaskListReader>(ListOrder::by_time, day_parts(day, today), CardFields::with_event);
}

// With due 3 and done 1, a task going from not done to done in the own part gives due 2 and done
// 2. Equal groups cancel out, and a missing key skips its step.
DayCounts day_counts_after(DayCounts counts, const std::optional<ListKey> &before,
                           const std::optional<ListKey> &after)
{
    if (before) {
        if (int *group = group_of(counts, *before))
            --*group;
    }
    if (after) {
        if (int *group = group_of(counts, *after))
            ++*group;
    }
    return counts;
}

DayCounts day_counts(const QString &day, const QString &today)
{
    QStringList counts;
    QVariantList params;
    const auto count = [&](const day_rules::Condition &condition) {
        counts << QStringLiteral("(SELECT COUNT(*) FROM tasks WHERE %1)").arg(condition.sql);
        params << condition.params;
    };
    if (day == today) {
        // Each part of the overdue rule on the index alone.
        QStringList parts;
        for (const day_rules::Condition &part : day_rules::overdue_parts(today)) {
            parts << QStringLiteral("(SELECT COUNT(*) FROM tasks WHERE %1)").arg(part.sql);
            params << part.params;
        }
        // Summed into one column, so a task matching two parts would count twice.
        counts << parts.join(QStringLiteral(" + "));
    } else {
        // Holds the first column, so due and done stay at 1 and 2.
        counts << QStringLiteral("0");
    }
    // Parameters bind by position, so these calls must follow the overdue column and keep the
    // field order of DayCounts.
    count(day_rules::due_on(day, NullStatus::not_done));
    count(day_rules::done_on(day));

    Connection db;
    QSqlQuery query = db.exec(QStringLiteral("SELECT ") + counts.join(QStringLiteral(", ")), params);
    if (!next_row(query))
        return {};
    return {query.value(0).toInt(), query.value(1).toInt(), query.value(2).toInt()};
}
