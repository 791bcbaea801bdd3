/*
 * Keeps snoozed reminders in one in-memory map from task id to due time, without locking, so they
 * end with the process.
 */
#include "store/snooze.h"

#include "store/clock.h"

#include <QMap>
#include <algorithm>

namespace {
QMap<int, QDateTime> &registry()
{
    static QMap<int, QDateTime> snoozed;
    return snoozed;
}
} // namespace

namespace snooze {

void remind_later(int task_id) { registry().insert(task_id, app_clock::now().addMSecs(delay_msecs)); }

QDateTime due_of(int task_id) { return registry().value(task_id); }

QList<Snoozed> pending()
{
    QList<Snoozed> all;
    for (auto it = registry().cbegin(); it != registry().cend(); ++it)
        all.append({it.key(), it.value()});
    // The map yields ids in ascending order, and the stable sort keeps that order among reminders
    // due at the same moment.
    std::stable_sort(all.begin(), all.end(), [](const Snoozed &a, const Snoozed &b) { return a.due < b.due; });
    return all;
}

void forget(int task_id) { registry().remove(task_id); }

void clear() { registry().clear(); }

} // namespace snooze
