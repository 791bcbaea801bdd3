#include "store/database.h"

#include "store/connection.h"

#include <QStringList>

namespace {

const QString create_tasks_sql = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS tasks ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "title TEXT NOT NULL, "
    "task_type TEXT DEFAULT 'سایر', "
    "sender TEXT, "
    "create_date TEXT, "
    "deadline TEXT, "
    "next_follow_date TEXT, "
    "description TEXT, "
    "file_path TEXT, "
    "status TEXT DEFAULT 'باز', "
    "priority INTEGER DEFAULT 0, "
    "done_date TEXT, "
    "letter_number TEXT, "
    "letter_date TEXT, "
    "event_date TEXT, "
    "event_time TEXT)");

const QString create_followups_sql = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS followups ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "task_id INTEGER, "
    "follow_date TEXT, "
    "person TEXT, "
    "result TEXT, "
    "next_follow_date TEXT, "
    "status TEXT DEFAULT 'باز', "
    "FOREIGN KEY (task_id) REFERENCES tasks (id))");

// Columns that files of older versions lack, in the order they are appended.
const QStringList later_columns = {QStringLiteral("done_date"), QStringLiteral("letter_number"),
                                   QStringLiteral("letter_date"), QStringLiteral("event_date"),
                                   QStringLiteral("event_time")};

} // namespace

void create_database()
{
    Connection db;
    db.exec(create_tasks_sql);
    db.exec(create_followups_sql);

    QStringList existing;
    {
        QSqlQuery info = db.exec(QStringLiteral("PRAGMA table_info(tasks)"));
        while (info.next())
            existing << info.value(1).toString();
    }
    for (const QString &column : later_columns) {
        if (!existing.contains(column))
            db.exec(QStringLiteral("ALTER TABLE tasks ADD COLUMN %1 TEXT").arg(column));
    }
    db.commit();
}

void save_task(const QString &title, const QString &task_type, const QString &sender,
               const QString &create_date, const QString &deadline, const QString &next_follow_date,
               const QString &description, const QVariant &file_path, const QString &letter_number,
               const QString &letter_date, const QString &event_date, const QString &event_time)
{
    create_database();
    Connection db;
    const bool no_file = !file_path.isValid() || file_path.isNull() || file_path.toString().isNull();
    const QVariant path = no_file ? QVariant() : file_path;
    db.exec(QStringLiteral("INSERT INTO tasks (title, task_type, sender, create_date, deadline, "
                           "next_follow_date, description, file_path, letter_number, letter_date, "
                           "event_date, event_time) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {title, task_type, sender, create_date, deadline, next_follow_date, description, path,
             letter_number, letter_date, event_date, event_time});
    db.commit();
}
