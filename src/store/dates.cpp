#include "store/dates.h"

#include "store/connection.h"
#include "store/jalali.h"
#include "store/paths.h"
#include "store/vocabulary.h"

#include <QRegularExpression>
#include <QSqlRecord>

namespace {

// A run of ASCII digits of the given length range, as a number; nothing otherwise.
std::optional<int> number(QStringView text, qsizetype min_length, qsizetype max_length)
{
    if (text.size() < min_length || text.size() > max_length)
        return std::nullopt;
    int value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

std::optional<QString> canonical_date(const QString &typed)
{
    const QString text = normalize_digits(typed);
    if (text.isEmpty())
        return QString();
    const QChar separator = text.contains(u'/') ? u'/' : u'-';
    const QList<QStringView> parts = QStringView(text).split(separator);
    if (parts.size() != 3)
        return std::nullopt;
    const auto year = number(parts[0], 4, 4);
    const auto month = number(parts[1], 1, 2);
    const auto day = number(parts[2], 1, 2);
    if (!year || !month || !day)
        return std::nullopt;
    const auto date = JalaliDate::from_ymd(*year, *month, *day);
    if (!date)
        return std::nullopt;
    return date->to_string();
}

DatePlausibility date_plausibility(const QString &stored_date)
{
    if (stored_date.isEmpty())
        return DatePlausibility::plausible;
    const auto year = number(QStringView(stored_date).left(4), 4, 4);
    if (!year)
        return DatePlausibility::out_of_range;
    if (*year >= first_plausible_year && *year <= last_plausible_year)
        return DatePlausibility::plausible;
    if (*year >= 1900 && *year <= 2100)
        return DatePlausibility::looks_gregorian;
    return DatePlausibility::out_of_range;
}

std::optional<QString> canonical_time(const QString &typed)
{
    const QString text = normalize_digits(typed);
    if (text.isEmpty())
        return QString();
    const QList<QStringView> parts = QStringView(text).split(u':');
    if (parts.size() != 2)
        return std::nullopt;
    const auto hour = number(parts[0], 1, 2);
    const auto minute = number(parts[1], 2, 2);
    if (!hour || !minute || *hour > 23 || *minute > 59)
        return std::nullopt;
    return QStringLiteral("%1:%2").arg(*hour, 2, 10, QLatin1Char('0')).arg(*minute, 2, 10, QLatin1Char('0'));
}

namespace {

struct DateColumn {
    QString table;
    QString name;
    bool is_time;
};

const QList<DateColumn> date_columns = {
    {QStringLiteral("tasks"), QStringLiteral("create_date"), false},
    {QStringLiteral("tasks"), QStringLiteral("deadline"), false},
    {QStringLiteral("tasks"), QStringLiteral("next_follow_date"), false},
    {QStringLiteral("tasks"), QStringLiteral("done_date"), false},
    {QStringLiteral("tasks"), QStringLiteral("letter_date"), false},
    {QStringLiteral("tasks"), QStringLiteral("event_date"), false},
    {QStringLiteral("tasks"), QStringLiteral("event_time"), true},
    {QStringLiteral("tasks"), QStringLiteral("follow_time"), true},
    {QStringLiteral("followups"), QStringLiteral("follow_date"), false},
    {QStringLiteral("followups"), QStringLiteral("next_follow_date"), false},
};

// Only text that is not already in the stored shape is read, so a database written through
// the forms costs one pass of cheap GLOB tests per column and no writes.
const QString date_shape = QStringLiteral("[0-9][0-9][0-9][0-9]/[0-9][0-9]/[0-9][0-9]");
const QString time_shape = QStringLiteral("[0-9][0-9]:[0-9][0-9]");

// The text of a stored value in its canonical form, or nothing when it is in that form already
// or cannot be read as a date or time (free text, an impossible day), and so stays as it is.
std::optional<QString> rewritten(const DateColumn &column, const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    const QString stored = value.toString();
    const auto canonical = column.is_time ? canonical_time(stored) : canonical_date(stored);
    if (canonical && !canonical->isEmpty() && *canonical != stored)
        return canonical;
    return std::nullopt;
}

// The date columns `db` has, of both tables.
QList<const DateColumn *> present_columns(Connection &db)
{
    QStringList present;
    for (const QString &table : {QStringLiteral("tasks"), QStringLiteral("followups")}) {
        for (const QString &name : column_names(db, table))
            present << table + u'.' + name.toLower();
    }
    QList<const DateColumn *> found;
    for (const DateColumn &column : date_columns) {
        if (present.contains(column.table + u'.' + column.name))
            found << &column;
    }
    return found;
}

// The names of the file's tables, in lower case.
QStringList table_names(Connection &db)
{
    QStringList names;
    QSqlQuery found = db.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    while (next_row(found))
        names << found.value(0).toString().toLower();
    return names;
}

// Where the rows of each table are noted whose dates another program wrote in another writing.
QString noted_table(const QString &table)
{
    return table == QLatin1String("tasks") ? QStringLiteral("task_dates_noted") : QStringLiteral("followup_dates_noted");
}

// A stored value to rewrite: the row, its column and the canonical text.
struct DateChange {
    const DateColumn *column;
    QVariant id;
    QString canonical;
};

QList<DateChange> dates_to_rewrite(Connection &db)
{
    // A file made elsewhere may lack some of these columns; they hold nothing to rewrite.
    QList<DateChange> changes;
    for (const DateColumn *column : present_columns(db)) {
        const QString select = QStringLiteral("SELECT id, %2 AS value FROM %1 WHERE %2 IS NOT NULL AND %2 <> '' "
                                              "AND %2 NOT GLOB '%3'")
                                   .arg(column->table, column->name, column->is_time ? time_shape : date_shape);
        QSqlQuery rows = db.exec(select);
        while (next_row(rows)) {
            if (const auto canonical = rewritten(*column, rows.value(QStringLiteral("value"))))
                changes.append({column, rows.value(QStringLiteral("id")), *canonical});
        }
    }
    return changes;
}

bool dates_already_rewritten(Connection &db)
{
    return db.scalar(QStringLiteral("PRAGMA user_version")).toLongLong() >= dates_rewritten_version;
}

void record_rewritten(Connection &db)
{
    db.exec(QStringLiteral("PRAGMA user_version = %1").arg(dates_rewritten_version));
    // Every date is in the stored form now: nothing noted is left to look at.
    const QStringList names = table_names(db);
    for (const QString &table : {noted_table(QStringLiteral("tasks")), noted_table(QStringLiteral("followups"))}) {
        if (names.contains(table))
            db.exec(QStringLiteral("DELETE FROM %1").arg(table));
    }
}

// The trigger's name for a table and an event ("insert", "update").
QString note_trigger(const QString &table, const char *event)
{
    return QStringLiteral("%1_note_%2").arg(noted_table(table), QLatin1String(event));
}

} // namespace

void canonicalize_stored_dates() { canonicalize_stored_dates(DB_FILE()); }

void canonicalize_stored_dates(const QString &file)
{
    // Once a file has been through the rewrite, every date reaches it through canonical_date, so
    // the rewrite is made once per file, not at every start: its passes read every row of both
    // tables, a quarter of a second at a hundred thousand tasks. The file's user_version (0 in
    // every file made before) records it, in the rewrite's own transaction.
    bool nothing_to_rewrite = false;
    {
        Connection db(file);
        if (dates_already_rewritten(db))
            return;
        nothing_to_rewrite = dates_to_rewrite(db).isEmpty();
    }
    if (nothing_to_rewrite) {
        // A file that cannot be written (read-only) is used as it is and looked through again at
        // the next start.
        try {
            Connection db(file, Connection::Mode::write);
            record_rewritten(db);
            db.commit();
        } catch (const DbError &) {
        }
        return;
    }
    Connection db(file, Connection::Mode::write);
    // Read again under the write lock, which no other writer can now change.
    if (dates_already_rewritten(db))
        return;
    const QList<DateChange> changes = dates_to_rewrite(db);
    for (const DateChange &change : changes)
        db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE id = ?").arg(change.column->table, change.column->name),
                {change.canonical, change.id});
    record_rewritten(db);
    db.commit();
}

QStringList date_notes_missing_schema(Connection &db)
{
    QStringList present;
    {
        QSqlQuery found = db.exec(QStringLiteral("SELECT name FROM sqlite_master"));
        while (next_row(found))
            present << found.value(0).toString().toLower();
    }
    QStringList statements;
    const QList<const DateColumn *> columns = present_columns(db);
    for (const QString &table : {QStringLiteral("tasks"), QStringLiteral("followups")}) {
        QStringList names;
        QStringList unshaped;
        for (const DateColumn *column : columns) {
            if (column->table != table)
                continue;
            names << column->name;
            unshaped << QStringLiteral("(NEW.%1 IS NOT NULL AND NEW.%1 <> '' AND NEW.%1 NOT GLOB '%2')")
                            .arg(column->name, column->is_time ? time_shape : date_shape);
        }
        if (names.isEmpty())
            continue;
        const QString noted = noted_table(table);
        if (!present.contains(noted))
            statements << QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (id INTEGER PRIMARY KEY)").arg(noted);
        // Only a row whose dates are not all in the stored shape is noted: what this program
        // writes, through canonical_date, never is.
        const QString body = QStringLiteral("WHEN %1 BEGIN INSERT OR IGNORE INTO %2 (id) VALUES (NEW.id); END")
                                 .arg(unshaped.join(QStringLiteral(" OR ")), noted);
        if (!present.contains(note_trigger(table, "insert")))
            statements << QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER INSERT ON %2 ")
                                  .arg(note_trigger(table, "insert"), table)
                    + body;
        if (!present.contains(note_trigger(table, "update")))
            statements << QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER UPDATE OF %2 ON %3 ")
                                  .arg(note_trigger(table, "update"), names.join(QStringLiteral(", ")), table)
                    + body;
    }
    return statements;
}

int canonicalize_noted_dates(Connection &db, int limit)
{
    int looked_at = 0;
    const QList<const DateColumn *> columns = present_columns(db);
    const QStringList tables_present = table_names(db);
    for (const QString &table : {QStringLiteral("tasks"), QStringLiteral("followups")}) {
        const QString noted = noted_table(table);
        if (!tables_present.contains(noted))
            continue;
        QList<const DateColumn *> own;
        QStringList names;
        for (const DateColumn *column : columns) {
            if (column->table == table) {
                own << column;
                names << column->name;
            }
        }
        QList<qint64> ids;
        {
            QSqlQuery rows =
                db.exec(QStringLiteral("SELECT id FROM %1 ORDER BY id LIMIT ?").arg(noted), {limit - looked_at});
            while (next_row(rows))
                ids << rows.value(0).toLongLong();
        }
        if (ids.isEmpty())
            continue;
        QSqlQuery done = db.prepare(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(noted));
        QSqlQuery row = own.isEmpty()
            ? QSqlQuery()
            : db.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE id = ?").arg(names.join(QStringLiteral(", ")), table));
        for (const qint64 id : ids) {
            QList<std::pair<const DateColumn *, QString>> changes;
            if (!own.isEmpty()) {
                db.run(row, {id});
                if (next_row(row)) {
                    for (qsizetype i = 0; i < own.size(); ++i) {
                        if (const auto canonical = rewritten(*own[i], row.value(int(i))))
                            changes.append({own[i], *canonical});
                    }
                }
                row.finish();
            }
            for (const auto &[column, canonical] : changes)
                db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE id = ?").arg(table, column->name), {canonical, id});
            db.run(done, {id});
        }
        looked_at += int(ids.size());
        if (looked_at >= limit)
            break;
    }
    return looked_at;
}

bool dates_noted(Connection &db)
{
    const QStringList tables = table_names(db);
    for (const QString &table : {QStringLiteral("tasks"), QStringLiteral("followups")}) {
        const QString noted = noted_table(table);
        if (tables.contains(noted)
            && db.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1)").arg(noted)).toBool())
            return true;
    }
    return false;
}
