#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

// The three rules by which a task belongs to a day, as SQL conditions on the columns of tasks
// with positional parameters, for the day-based queries of the day view, the desktop widget and
// the main page. Dates are Jalali date strings compared as text.
//
//     const day_rules::Condition due = day_rules::due_on(day);
//     db.exec("SELECT id FROM tasks WHERE " + due.sql, due.params);
namespace day_rules {

// A NULL status fails "status is not done" in plain SQL; some views count such a task as not
// done instead.
enum class NullStatus { left_out, not_done };

struct Condition {
    QString sql;           // parenthesised, so it combines with AND and OR as it stands
    QVariantList params;   // the values of its "?" in order
};

// Not done, and for a meeting or webinar its event_date is `day`, for any other type its
// next_follow_date. A NULL type is due on no day.
Condition due_on(const QString &day, NullStatus null_status = NullStatus::left_out);

// The rule "due" for every day from `first` to `last`, both included, in its two halves: the
// meetings and webinars by their event_date, every other type by its next_follow_date. ORed,
// the halves of one day are due_on that day; apart, each is served by its own date's index,
// which also holds the day to group by.
struct DueHalf {
    QString day_column;    // the column whose date places the half's tasks on a day
    Condition condition;
};
QList<DueHalf> due_between(const QString &first, const QString &last,
                           NullStatus null_status = NullStatus::left_out);

// Not done, not an event type, next_follow_date neither NULL nor blank and earlier than `today`.
Condition overdue(const QString &today, NullStatus null_status = NullStatus::left_out);

// The rows of overdue(today, NullStatus::not_done) as three parts that do not overlap: a NULL
// status, a status below the done literal, one above it. Each part is one range of the status
// index, which holds the other columns the rule tests, so the rows not done are found without
// visiting the done ones (most rows of a long-used file) or reading a row of the table.
QList<Condition> overdue_parts(const QString &today);

// Done, with done_date `day`.
Condition done_on(const QString &day);

} // namespace day_rules
