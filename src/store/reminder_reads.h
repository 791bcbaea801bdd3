#pragma once

#include <QList>
#include <QtGlobal>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

// What the tray's reminders read: the tasks that may have a moment to remind of near now, and
// one snoozed task. Each reads in a connection of its own and throws DbError.

// A meeting or webinar not done with an hour on its day, or a task of another type not done
// with a follow-up hour on its next follow-up date.
struct ReminderRow {
    qint64 id = 0;
    QString title;
    QString task_type;
    QVariant sender;
    QVariant event_date;   // a follow-up's next_follow_date
    QVariant event_time;   // a follow-up's follow_time
    QVariant status;
    bool follow_up = false;
};
// The rows on one of the three days around now: look-ahead and look-behind are minutes, and
// yesterday's "24:00" is today's midnight.
QList<ReminderRow> read_reminder_rows(const QString &yesterday, const QString &today, const QString &tomorrow);

// The task of a snoozed reminder, by its columns' names (its moment is an event's or a
// follow-up's); no value when there is no such task.
std::optional<QVariantMap> read_snoozed_task(qint64 task_id);
