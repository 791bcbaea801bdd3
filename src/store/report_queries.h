#pragma once

#include "store/jalali.h"

#include <QList>
#include <QString>

// What the report window shows for a range of days, read in one snapshot: counts by task type,
// the tasks done per Jalali week and the list of those tasks. Dates are the stored Jalali date
// strings, compared as text like everywhere else.
namespace report_queries {

// Two stored date strings, both days included; `from` is not after `to`.
struct Range {
    QString from;
    QString to;
    bool operator==(const Range &) const = default;
};

// The Jalali week (Saturday to Friday) and the month that hold `day`.
Range week_of(const JalaliDate &day);
Range month_of(const JalaliDate &day);

struct Counts {
    int created = 0;     // create_date in the range
    int done = 0;        // done, with done_date in the range
    int overdue = 0;     // overdue on Report::overdue_day, the tasks as they stand now
    int followups = 0;   // follow-ups with follow_date in the range, by the type of their task
    bool operator==(const Counts &) const = default;
};

struct TypeCounts {
    QString type;        // as stored; empty for a task without one
    Counts counts;
};

// One bar of the chart: the days of one Jalali week that lie in the range.
struct Week {
    QString first_day;
    QString last_day;
    int done = 0;
};

struct DoneTask {
    qint64 id = 0;
    QString title;
    QString type;
    QString sender;
    QString done_date;
};

struct Report {
    Range range;
    // The overdue count is the day rule's overdue on this day: the day after the range, so that
    // a task due on its last day and still open counts, or today when that comes first, since no
    // later day has happened yet. It reads the tasks as they stand now.
    QString overdue_day;
    // The six types in the forms' order, each always present, then every other stored type that
    // has a count, in text order.
    QList<TypeCounts> by_type;
    Counts total;
    // Every week that touches the range, in order; the first and last may be partial.
    QList<Week> weeks;
    // Done in the range, by done date, then in the order they were recorded.
    QList<DoneTask> done_tasks;
};

// Reads the report for `range` as of `today` (both stored date strings). Throws DbError.
Report read_report(const Range &range, const QString &today);

} // namespace report_queries
