/*
 * Builds one SQL condition from the search match and the status entry, adding each piece's values
 * as its text is added, so placeholders and values stay in step.
 */
#include "store/task_filter.h"

#include "store/task_search.h"
#include "store/vocabulary.h"

namespace task_filter {

QStringList entries() { return {all_entry, task_status::open, task_status::waiting, task_status::done}; }

day_rules::Condition condition(Connection &db, const Choice &choice,
                               std::optional<QList<task_search::IdSpan>> *spans)
{
    QStringList conditions;
    QVariantList params;
    task_search::Match found = task_search::match(db, choice.search);
    if (!found.condition.isEmpty()) {
        conditions << found.condition;
        params << found.params;
    }
    // Set even when nothing was searched, so no earlier value of the caller's survives.
    if (spans)
        *spans = std::move(found.spans);
    if (choice.status == task_status::open) {
        // A task without a status is shown as open, so the open filter lists it too.
        conditions << QStringLiteral("(status = ? OR status IS NULL OR status = '')");
        params << choice.status;
    } else if (!choice.status.isEmpty() && choice.status != all_entry) {
        // An empty status narrows nothing, as with all_entry; other text must match exactly.
        conditions << QStringLiteral("status = ?");
        params << choice.status;
    }
    if (conditions.isEmpty())
        return {QStringLiteral("1"), {}};
    // The outer parentheses let a caller append its own terms, as in "(status = ?) AND id < ?".
    return {QLatin1Char('(') + conditions.join(QStringLiteral(" AND ")) + QLatin1Char(')'), params};
}

} // namespace task_filter
