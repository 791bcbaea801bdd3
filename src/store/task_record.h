#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

// One task as the detail window and the edit form show it, read in one snapshot.
struct StoredFollowUp {
    QString follow_date;
    QString person;
    QString result;
    QString next_follow_date;
};
struct StoredTask {
    // Every column the windows show, by its name; a NULL stays a null QVariant.
    QVariantMap fields;
    // Its follow-ups, oldest first; read only when asked for.
    QList<StoredFollowUp> followups = {};
};

// The task `task_id`, with its follow-ups when `with_followups`; no value when there is no such
// task. Throws DbError.
std::optional<StoredTask> read_task(int task_id, bool with_followups = false);

// The stored title of a task; empty when it is not there. Throws DbError.
QString stored_title(int task_id);

// The main page's counters, read in one snapshot: every task, those not done (a NULL status
// counts as not done), those done, and those due today as the day view lists them.
struct TaskTotals {
    std::optional<int> total;
    std::optional<int> active;
    std::optional<int> done;
    std::optional<int> due_today;
};
// Fills `totals` one count after the other. Throws DbError; the counts read before the failure
// stay filled.
void read_task_totals(const QString &today, TaskTotals &totals);
