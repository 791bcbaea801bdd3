#pragma once

#include "store/jalali.h"

#include <QList>
#include <QString>

// What the report window shows for a range of days, read in one snapshot: counts by task type,
// the tasks done per Jalali week and per day, each counted from an index alone; and the list of
// the tasks done, read a page at a time where the counts of the days place each page. Dates are
// the stored Jalali date strings, compared as text like everywhere else.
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

// The tasks done on one day of the range.
struct DoneDay {
    QString day;
    int done = 0;
    bool operator==(const DoneDay &) const = default;
};

// A task of the done list, its texts cut as a list's card shows them (task_lists.h).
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
    // The days of the range on which tasks were done, in order: where each day's part of the
    // done list begins. Their counts add up to total.done, the length of the list.
    QList<DoneDay> done_days;
};

// Reads the report for `range` as of `today` (both stored date strings). Throws DbError.
Report read_report(const Range &range, const QString &today);

// The done list of `report` from its place `first` on, at most `count` tasks: done in the range,
// by done date, then in the order they were recorded. A page reads only its own rows, found
// through the day counts, however far down the list it lies. A task changed since the report was
// read may be missing from it or come twice. Throws DbError.
QList<DoneTask> read_done_tasks(const Report &report, qsizetype first, int count);

} // namespace report_queries
