#pragma once

#include "store/task_lists.h"

#include <QString>
#include <memory>
#include <optional>

// The lists of one Jalali day, beside the day rules they are made of. Both count a task without a
// status as not done. On today's date a list holds what is due today, every overdue task and what
// was done today; on another date what is due and what was done on it. The overdue tasks, which
// grow with the years of a file, are read a page at a time; the day's own tasks whole.

// The day view's list: not done first, then the manual order (the priority, highest first), then
// the id.
std::unique_ptr<TaskListReader> day_view_list(const QString &day, const QString &today);

// The desktop agenda's query (of `day`, today or not): not done first, then meetings and webinars by the minute they
// start, read as the reminders read it (so 9:30 comes before 14:30), every other task and every event without a
// readable time after them; newest first among equals.
std::unique_ptr<TaskListReader> get_today_tasks(const QString &day, const QString &today);

// The counts of a day's groups: the overdue tasks (on today's date only, else 0), the tasks due
// and not done, the tasks done on it. One snapshot. Throws DbError.
struct DayCounts {
    int overdue = 0;
    int due = 0;
    int done = 0;
};
DayCounts day_counts(const QString &day, const QString &today);

// The counts after one task of the day's lists moved from `before` to `after`, each its key as the
// list read it (no value: not in the list), so a write to one task costs no counting.
DayCounts day_counts_after(DayCounts counts, const std::optional<ListKey> &before,
                           const std::optional<ListKey> &after);
