/*
 * Inserts a task and refreshes its search rows on one write connection, commits both together, and
 * only then announces the new id.
 */
#include "store/save_task.h"

#include "store/change_notice.h"
#include "store/connection.h"
#include "store/database.h"
#include "store/task_search.h"

#include <QSqlQuery>

int save_task(const TaskEdit &task)
{
    create_database();
    Connection db(Connection::Mode::write);
    const QVariant file_path = task.file_path.value_or(QVariant());
    // The last test catches a null QString held in a valid QVariant, which isNull() alone does not
    // report in Qt 6. An empty but non-null path is stored as it is.
    const bool no_file = !file_path.isValid() || file_path.isNull() || file_path.toString().isNull();
    const auto text = [](const std::optional<QString> &field) { return field.value_or(QString()); };
    // Values bind by position, so the list must keep the order of the columns.
    const QSqlQuery insert =
        db.exec(QStringLiteral("INSERT INTO tasks (title, task_type, sender, create_date, deadline, "
                               "next_follow_date, description, file_path, letter_number, letter_date, "
                               "event_date, event_time, follow_time, recurrence) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {text(task.title), text(task.task_type), text(task.sender), text(task.create_date), text(task.deadline),
                 text(task.next_follow_date), text(task.description), no_file ? QVariant() : file_path,
                 text(task.letter_number), text(task.letter_date), text(task.event_date), text(task.event_time),
                 text(task.follow_time), text(task.recurrence)});
    const int id = insert.lastInsertId().toInt();
    task_search::refresh_noted_rows(db, QList<qint64>{id});
    db.commit();
    // Sent after the commit, so a reader on another connection finds the row.
    ChangeNotice::instance().send(id);
    return id;
}
