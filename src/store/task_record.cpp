#include "store/task_record.h"

#include "store/connection.h"
#include "store/day_counts.h"
#include "store/vocabulary.h"

#include <QSqlQuery>
#include <QSqlRecord>

std::optional<StoredTask> read_task(int task_id, bool with_followups)
{
    Connection db;
    QSqlQuery query = db.exec(QStringLiteral("SELECT title, task_type, sender, create_date, deadline, "
                                             "next_follow_date, description, status, file_path, letter_number, "
                                             "letter_date, event_date, event_time, follow_time, recurrence "
                                             "FROM tasks WHERE id = ?"),
                              {task_id});
    if (!next_row(query))
        return std::nullopt;
    StoredTask task;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        task.fields.insert(record.fieldName(i), query.value(i));
    if (!with_followups)
        return task;

    QSqlQuery followups = db.exec(QStringLiteral("SELECT follow_date, person, result, next_follow_date "
                                                 "FROM followups WHERE task_id = ? ORDER BY id"),
                                  {task_id});
    const QSqlRecord columns = followups.record();
    const int follow_date = columns.indexOf(QStringLiteral("follow_date")),
              person = columns.indexOf(QStringLiteral("person")), result = columns.indexOf(QStringLiteral("result")),
              next_follow_date = columns.indexOf(QStringLiteral("next_follow_date"));
    while (next_row(followups)) {
        task.followups.append({text_or_empty(followups.value(follow_date)), text_or_empty(followups.value(person)),
                               text_or_empty(followups.value(result)),
                               text_or_empty(followups.value(next_follow_date))});
    }
    return task;
}

QString stored_title(int task_id)
{
    Connection db;
    QSqlQuery query = db.exec(QStringLiteral("SELECT title FROM tasks WHERE id = ?"), {task_id});
    return next_row(query) ? query.value("title").toString() : QString();
}

void read_task_totals(const QString &today, TaskTotals &totals)
{
    // "Not done" is read as the NULLs and the two ranges on either side of the done literal, which
    // the status index counts without visiting the done rows (most rows of a long-used file); the
    // done rows are the rest. All four read one snapshot, in one transaction.
    Connection db;
    totals.total = db.scalar(QStringLiteral("SELECT COUNT(*) FROM tasks")).toInt();
    const int no_status = db.scalar(QStringLiteral("SELECT COUNT(*) FROM tasks WHERE status IS NULL")).toInt();
    totals.active = db.scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM tasks WHERE status < ?) + "
                                             "(SELECT COUNT(*) FROM tasks WHERE status > ?)"),
                              {task_status::done, task_status::done})
                        .toInt()
        + no_status;
    totals.done = *totals.total - *totals.active;
    // The same count as the daily digest's and the day view's list of today.
    totals.due_today = count_due_on(db, today).total();
}
