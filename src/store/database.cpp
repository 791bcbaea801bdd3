#include "store/database.h"

#include "store/connection.h"
#include "store/dates.h"

#include <QList>
#include <QStringList>
#include <algorithm>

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

// Every column of tasks after id, in table order, as it is appended to a table that lacks it.
// Files of older versions lack the last five; a table from elsewhere may lack any of them, and
// without them every save would fail. The engine cannot append a NOT NULL column without a
// default, so an appended title takes the empty text.
struct ColumnToAdd {
    QString name;
    QString definition;
};
const QList<ColumnToAdd> task_columns = {
    {QStringLiteral("title"), QStringLiteral("TEXT NOT NULL DEFAULT ''")},
    {QStringLiteral("task_type"), QStringLiteral("TEXT DEFAULT 'سایر'")},
    {QStringLiteral("sender"), QStringLiteral("TEXT")},
    {QStringLiteral("create_date"), QStringLiteral("TEXT")},
    {QStringLiteral("deadline"), QStringLiteral("TEXT")},
    {QStringLiteral("next_follow_date"), QStringLiteral("TEXT")},
    {QStringLiteral("description"), QStringLiteral("TEXT")},
    {QStringLiteral("file_path"), QStringLiteral("TEXT")},
    {QStringLiteral("status"), QStringLiteral("TEXT DEFAULT 'باز'")},
    {QStringLiteral("priority"), QStringLiteral("INTEGER DEFAULT 0")},
    {QStringLiteral("done_date"), QStringLiteral("TEXT")},
    {QStringLiteral("letter_number"), QStringLiteral("TEXT")},
    {QStringLiteral("letter_date"), QStringLiteral("TEXT")},
    {QStringLiteral("event_date"), QStringLiteral("TEXT")},
    {QStringLiteral("event_time"), QStringLiteral("TEXT")},
};

// The indexes that the day rules, the counters, the reminder check and the lists' filters
// search by. A day's date leads; the status and the type after it let the engine test the rest
// of a day rule on the index alone, so the many done rows of an old file's earlier days are
// passed over without reading their rows. Each is created only where all its columns exist (a
// followups table from elsewhere may lack task_id).
struct Index {
    const char *name;
    const char *table;
    QStringList columns;
};
const QList<Index> indexes = {
    {"idx_tasks_status", "tasks", {QStringLiteral("status")}},
    {"idx_tasks_next_follow_date_status_type", "tasks",
     {QStringLiteral("next_follow_date"), QStringLiteral("status"), QStringLiteral("task_type")}},
    {"idx_tasks_event_date_status_type", "tasks",
     {QStringLiteral("event_date"), QStringLiteral("status"), QStringLiteral("task_type")}},
    {"idx_tasks_done_date", "tasks", {QStringLiteral("done_date")}},
    {"idx_followups_task_id", "followups", {QStringLiteral("task_id")}},
};

QStringList column_names(Connection &db, const QString &table)
{
    QStringList names;
    QSqlQuery info = db.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    while (info.next())
        names << info.value(1).toString();
    return names;
}

// Adds the indexes a file lacks. They only make reads faster, so a file that cannot take them
// (read-only, or held by another running copy) is used as it is; the next start tries again.
void add_missing_indexes(const QStringList &missing)
{
    try {
        Connection db;
        for (const QString &sql : missing)
            db.exec(sql);
        db.commit();
    } catch (const DbError &) {
    }
}

} // namespace

void create_database()
{
    Connection db;
    const bool new_tasks_table =
        !db.scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'tasks' COLLATE NOCASE"))
             .isValid();
    db.exec(create_tasks_sql);
    db.exec(create_followups_sql);
    // An empty new table holds no date in another writing: the one-time rewrite has nothing to do.
    if (new_tasks_table)
        db.exec(QStringLiteral("PRAGMA user_version = %1").arg(dates_rewritten_version));

    QStringList existing = column_names(db, QStringLiteral("tasks"));
    // Column names, like table names, are compared by the engine without regard to case.
    for (const ColumnToAdd &column : task_columns) {
        if (!existing.contains(column.name, Qt::CaseInsensitive)) {
            db.exec(QStringLiteral("ALTER TABLE tasks ADD COLUMN %1 %2").arg(column.name, column.definition));
            existing << column.name;
        }
    }

    QStringList present_indexes;
    {
        QSqlQuery found = db.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'"));
        while (found.next())
            present_indexes << found.value(0).toString();
    }
    const QStringList followup_columns = column_names(db, QStringLiteral("followups"));
    QStringList missing_indexes;
    for (const Index &index : indexes) {
        const QString table = QLatin1String(index.table);
        const QStringList &columns = table == QLatin1String("tasks") ? existing : followup_columns;
        const bool has_columns = std::all_of(index.columns.begin(), index.columns.end(), [&columns](const QString &c) {
            return columns.contains(c, Qt::CaseInsensitive);
        });
        if (has_columns && !present_indexes.contains(QLatin1String(index.name), Qt::CaseInsensitive))
            missing_indexes << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                                   .arg(QLatin1String(index.name), table, index.columns.join(QStringLiteral(", ")));
    }
    db.commit();
    if (!missing_indexes.isEmpty())
        add_missing_indexes(missing_indexes);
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
