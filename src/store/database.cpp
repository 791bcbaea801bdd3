#include "store/database.h"

#include "store/change_notice.h"
#include "store/connection.h"
#include "store/dates.h"
#include "store/paths.h"
#include "store/task_search.h"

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
    "event_time TEXT, "
    "follow_time TEXT, "
    "recurrence TEXT)");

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
// Files of older versions lack the last seven, the last two, or only recurrence; a table from
// elsewhere may lack any of them, and without them every save would fail. The engine cannot
// append a NOT NULL column without a default, so an appended title takes the empty text.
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
    {QStringLiteral("follow_time"), QStringLiteral("TEXT")},
    // The rule of a recurring task in words (recurrence.h); an older program never reads it.
    {QStringLiteral("recurrence"), QStringLiteral("TEXT")},
};

// Small facts of the program kept with the data, one value per key (the day the daily digest was
// last shown). Older versions of the program never read it.
const QString create_app_state_sql =
    QStringLiteral("CREATE TABLE IF NOT EXISTS app_state (key TEXT PRIMARY KEY, value TEXT)");

// The indexes that the day rules, the counters, the reminder check and the lists' filters
// search by. A day's date leads; the status and the type after it let the engine test the rest
// of a day rule on the index alone, so the many done rows of an old file's earlier days are
// passed over without reading their rows. The overdue rows, which run through every earlier day,
// are read by status instead: only the rows not done, with what the rule tests and the manual
// order the day view sorts them by, so a page of them is found on the index alone. Each is
// created only where all its columns exist (a followups table from elsewhere may lack task_id).
struct Index {
    const char *name;
    const char *table;
    QStringList columns;
    // A partial index holds only the rows that meet `where`, on the columns `where_columns`.
    QString where = {};
    QStringList where_columns = {};
};
const QList<Index> indexes = {
    {"idx_tasks_status", "tasks", {QStringLiteral("status")}},
    {"idx_tasks_next_follow_date_status_type", "tasks",
     {QStringLiteral("next_follow_date"), QStringLiteral("status"), QStringLiteral("task_type")}},
    {"idx_tasks_event_date_status_type", "tasks",
     {QStringLiteral("event_date"), QStringLiteral("status"), QStringLiteral("task_type")}},
    {"idx_tasks_done_date", "tasks", {QStringLiteral("done_date")}},
    {"idx_tasks_status_next_follow_date_type_priority", "tasks",
     {QStringLiteral("status"), QStringLiteral("next_follow_date"), QStringLiteral("task_type"),
      QStringLiteral("priority")}},
    {"idx_followups_task_id", "followups", {QStringLiteral("task_id")}},
    // The report's counts of a range: the tasks recorded in it by type, the tasks done in it by
    // day and type (and its list of them a page at a time), and the follow-ups logged in it with
    // their task, each read from its index alone.
    {"idx_tasks_create_date_type", "tasks", {QStringLiteral("create_date"), QStringLiteral("task_type")}},
    {"idx_tasks_status_done_date_type", "tasks",
     {QStringLiteral("status"), QStringLiteral("done_date"), QStringLiteral("task_type")}},
    {"idx_followups_follow_date_task_id", "followups", {QStringLiteral("follow_date"), QStringLiteral("task_id")}},
    // The few follow-ups that have an hour, by their day, for the reminder check: without it the
    // check would read the row of every open task of its three days to find them.
    {"idx_tasks_follow_hours", "tasks", {QStringLiteral("next_follow_date")}, QStringLiteral("follow_time > ''"),
     {QStringLiteral("follow_time")}},
};

// What the schema step finds missing in a file.
struct SchemaGaps {
    bool tasks_table = false;       // true when the table is missing
    bool followups_table = false;
    bool app_state_table = false;
    QStringList column_statements;  // ALTER TABLE for each column of tasks the file lacks
    QStringList index_statements;   // CREATE INDEX for each index it lacks

    bool need_write() const { return tasks_table || followups_table || app_state_table || !column_statements.isEmpty(); }
};

bool has_table(Connection &db, const QString &name)
{
    // The engine's own names are compared without regard to case.
    return db.scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                     {name})
        .isValid();
}

SchemaGaps find_gaps(Connection &db)
{
    SchemaGaps gaps;
    gaps.tasks_table = !has_table(db, QStringLiteral("tasks"));
    gaps.followups_table = !has_table(db, QStringLiteral("followups"));
    gaps.app_state_table = !has_table(db, QStringLiteral("app_state"));

    // A missing table is created whole; the columns of one that exists are appended in order.
    QStringList existing = gaps.tasks_table ? QStringList() : column_names(db, QStringLiteral("tasks"));
    if (!gaps.tasks_table) {
        for (const ColumnToAdd &column : task_columns) {
            if (!existing.contains(column.name, Qt::CaseInsensitive)) {
                gaps.column_statements << QStringLiteral("ALTER TABLE tasks ADD COLUMN %1 %2").arg(column.name, column.definition);
                existing << column.name;
            }
        }
    } else {
        for (const ColumnToAdd &column : task_columns)
            existing << column.name;
    }

    QStringList present_indexes;
    {
        QSqlQuery found = db.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'"));
        while (next_row(found))
            present_indexes << found.value(0).toString();
    }
    // A missing followups table is created whole, with every column its indexes name.
    const QStringList followup_columns = gaps.followups_table
        ? QStringList{QStringLiteral("task_id"), QStringLiteral("follow_date")}
        : column_names(db, QStringLiteral("followups"));
    for (const Index &index : indexes) {
        const QString table = QLatin1String(index.table);
        const QStringList &columns = table == QLatin1String("tasks") ? existing : followup_columns;
        const QStringList needed = index.columns + index.where_columns;
        const bool has_columns = std::all_of(needed.begin(), needed.end(), [&columns](const QString &c) {
            return columns.contains(c, Qt::CaseInsensitive);
        });
        if (has_columns && !present_indexes.contains(QLatin1String(index.name), Qt::CaseInsensitive)) {
            QString statement = QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                                    .arg(QLatin1String(index.name), table, index.columns.join(QStringLiteral(", ")));
            if (!index.where.isEmpty())
                statement += QStringLiteral(" WHERE ") + index.where;
            gaps.index_statements << statement;
        }
    }
    return gaps;
}

// Adds the indexes a file lacks. They only make reads faster, so a file that cannot take them
// (read-only, or held by another running copy) is used as it is; the next start tries again.
void add_missing_indexes(const QString &file, const QStringList &missing)
{
    try {
        Connection db(file, Connection::Mode::write);
        for (const QString &sql : missing)
            db.exec(sql);
        db.commit();
    } catch (const DbError &) {
    }
}

// Adds the search tables, their triggers and the index a file lacks, and the triggers that note
// dates written in another writing. Like the indexes they are derived data: a file that cannot
// take them now is used without them.
void add_missing_derived_schema(const QString &file)
{
    try {
        {
            Connection db(file);
            if (task_search::missing_schema(db).isEmpty() && date_notes_missing_schema(db).isEmpty())
                return;
        }
        Connection db(file, Connection::Mode::write);
        for (const QString &sql : task_search::missing_schema(db))
            db.exec(sql);
        const QStringList date_notes = date_notes_missing_schema(db);
        for (const QString &sql : date_notes)
            db.exec(sql);
        // Dates another program wrote while nothing noted them are found by the rewrite, which
        // the start then makes once more.
        if (!date_notes.isEmpty() && db.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM tasks)")).toBool())
            db.exec(QStringLiteral("PRAGMA user_version = 0"));
        db.commit();
    } catch (const DbError &) {
    }
}

} // namespace

bool start_steps_would_write()
{
    Connection db;
    const SchemaGaps gaps = find_gaps(db);
    if (gaps.need_write() || !gaps.index_statements.isEmpty() || !task_search::missing_schema(db).isEmpty()
        || !date_notes_missing_schema(db).isEmpty())
        return true;
    if (db.scalar(QStringLiteral("PRAGMA user_version")).toLongLong() < dates_rewritten_version)
        return true;
    // Tasks noted for the search are folded in the background, only once the check made beside
    // the first frame has passed the file: they alone are no reason to check before it.
    return dates_noted(db);
}

void create_database() { create_database(DB_FILE()); }

void create_database(const QString &file)
{
    // A file that already has everything is only read, so a read-only file still opens.
    SchemaGaps gaps;
    {
        Connection db(file);
        gaps = find_gaps(db);
    }
    if (gaps.need_write()) {
        Connection db(file, Connection::Mode::write);
        // Looked at again under the write lock: another running copy may have done it meanwhile.
        gaps = find_gaps(db);
        if (gaps.tasks_table) {
            db.exec(create_tasks_sql);
            // An empty new table holds no date in another writing: the one-time rewrite has
            // nothing to do.
            db.exec(QStringLiteral("PRAGMA user_version = %1").arg(dates_rewritten_version));
        }
        if (gaps.followups_table)
            db.exec(create_followups_sql);
        if (gaps.app_state_table)
            db.exec(create_app_state_sql);
        for (const QString &sql : gaps.column_statements)
            db.exec(sql);
        db.commit();
    }
    if (!gaps.index_statements.isEmpty())
        add_missing_indexes(file, gaps.index_statements);
    add_missing_derived_schema(file);
}
