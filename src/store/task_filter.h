#pragma once

#include "store/day_rules.h"
#include "store/task_search.h"

class Connection;

#include <QString>
#include <QStringList>
#include <optional>

// Which tasks the all-tasks view lists: a search text and an entry of its status filter. The
// view and the Excel export both read their tasks through this one condition, so a file holds
// exactly the tasks the user saw, in the same order.
//
//     const task_filter::Choice choice{.search = typed, .status = task_status::open};
//     const day_rules::Condition where = task_filter::condition(db, choice);
//     db.exec("SELECT id FROM tasks WHERE " + where.sql + " ORDER BY " + task_filter::order, where.params);
namespace task_filter {

// The filter entry that lists every status.
inline const QString all_entry = QStringLiteral("همه");
// The filter's entries, in the order the view offers them.
QStringList entries();

struct Choice {
    QString search;                 // as typed; trimmed here
    QString status = all_entry;     // one of entries()
};

// The condition on the columns of tasks (its rows named "tasks") for a query on `db`: the search
// found in the title, the related person or the description as task_search::match finds it
// (folded, taken literally); the status equal to the entry, where "باز" also takes a task without
// a status, which every window shows as open. Always a valid condition ("1" when nothing narrows).
// `spans`, when given, is set to the runs of ids outside which no task meets it (task_search::Match),
// or to no value.
day_rules::Condition condition(Connection &db, const Choice &choice,
                               std::optional<QList<task_search::IdSpan>> *spans = nullptr);

// Newest first.
inline const QString order = QStringLiteral("id DESC");

} // namespace task_filter
