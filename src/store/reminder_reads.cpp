#include "store/reminder_reads.h"

#include "store/connection.h"
#include "store/vocabulary.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Dates are stored in the canonical form, which the event_date index serves. Then the follow-ups
// with an hour on the same days, by the same rules: a follow-up is due on its next_follow_date,
// the day its hour belongs to. "follow_time > ''" is the condition of the index of the few tasks
// that have an hour, which the engine uses only when the query states it. One statement for
// both, as the check runs every 20 seconds.
const QString active_events_sql = QStringLiteral(
    "SELECT id, title, task_type, sender, event_date, event_time, status, 0 AS follow_up FROM tasks "
    "WHERE event_date IN (?, ?, ?) "
    "AND task_type IN (?, ?) "
    "AND COALESCE(status, '') != ? "
    "AND event_time IS NOT NULL AND TRIM(event_time) != '' "
    "UNION ALL "
    "SELECT id, title, task_type, sender, next_follow_date, follow_time, status, 1 FROM tasks "
    "WHERE next_follow_date IN (?, ?, ?) "
    "AND task_type NOT IN (?, ?) "
    "AND COALESCE(status, '') != ? "
    "AND follow_time > '' AND TRIM(follow_time) != ''");

const QString snoozed_task_sql = QStringLiteral(
    "SELECT id, title, task_type, sender, event_date, event_time, next_follow_date, follow_time, status "
    "FROM tasks WHERE id = ?");

} // namespace

QList<ReminderRow> read_reminder_rows(const QString &yesterday, const QString &today, const QString &tomorrow)
{
    const QVariantList days = {yesterday, today, tomorrow};
    const QVariantList rules = {task_type::meeting, task_type::webinar, task_status::done};
    QList<ReminderRow> rows;
    Connection db;
    QSqlQuery query = db.exec(active_events_sql, days + rules + days + rules);
    const QSqlRecord record = query.record();
    const int id = record.indexOf(QStringLiteral("id"));
    const int title = record.indexOf(QStringLiteral("title"));
    const int type = record.indexOf(QStringLiteral("task_type"));
    const int sender = record.indexOf(QStringLiteral("sender"));
    const int event_date = record.indexOf(QStringLiteral("event_date"));
    const int event_time = record.indexOf(QStringLiteral("event_time"));
    const int status = record.indexOf(QStringLiteral("status"));
    const int follow_up = record.indexOf(QStringLiteral("follow_up"));
    while (next_row(query)) {
        ReminderRow row;
        row.id = query.value(id).toLongLong();
        row.title = query.value(title).toString();
        row.task_type = query.value(type).toString();
        row.sender = query.value(sender);
        row.event_date = query.value(event_date);
        row.event_time = query.value(event_time);
        row.status = query.value(status);
        row.follow_up = query.value(follow_up).toInt() != 0;
        rows.append(row);
    }
    return rows;
}

std::optional<QVariantMap> read_snoozed_task(qint64 task_id)
{
    Connection db;
    QSqlQuery query = db.exec(snoozed_task_sql, {task_id});
    if (!next_row(query))
        return std::nullopt;
    QVariantMap task;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        task.insert(record.fieldName(i), query.value(i));
    return task;
}
