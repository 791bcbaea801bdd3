#pragma once

#include "store/connection.h"

#include <QMap>
#include <QString>

// The counts of the day rules (day_rules.h) that windows and the tray show: the main page's
// "سررسید امروز", the daily digest and the calendar's busy days count with these and nothing
// else, so a number shown anywhere is the number of tasks the day view lists for that day. A
// NULL status counts as not done, as in every list. Each reads in the caller's transaction and
// throws DbError.

// The tasks due on `day`, by what they are.
struct DueCounts {
    int follow_ups = 0;   // tasks of the types dated by their next follow-up date
    int meetings = 0;
    int webinars = 0;

    int total() const { return follow_ups + meetings + webinars; }
};
DueCounts count_due_on(Connection &db, const QString &day);

// The tasks overdue as of `today`.
int count_overdue(Connection &db, const QString &today);

// What the morning digest tells: the tasks due `today` and those overdue, in one read of its own
// that never creates the file.
struct DigestCounts {
    DueCounts due;
    int overdue = 0;
};
DigestCounts count_for_digest(const QString &today);

// The tasks due on each day from `first` to `last` (Jalali date strings, both included), in one
// grouped query; a day without any is left out.
QMap<QString, int> count_due_by_day(Connection &db, const QString &first, const QString &last);
// The same in a read of its own that never creates the file (the calendar's busy days).
QMap<QString, int> count_due_by_day(const QString &first, const QString &last);
