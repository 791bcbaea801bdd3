/*
 * Puts the rows an action touched back to their earlier state, but only while the database still
 * holds them as the action left them. Rows are read as storage class and value pairs by
 * read_stored_row, which also makes the comparison possible: undo_step reads each row again and
 * compares it with the step's "after". Only when every row has passed does write_back delete,
 * update or insert, and one commit ends the transaction that the checks and writes share. The
 * change notice follows the commit.
 */
#include "store/undo.h"

#include "store/change_notice.h"
#include "store/connection.h"
#include "store/task_search.h"

#include <QSet>
#include <QSqlQuery>

namespace {

using Cell = StoredRow::Cell;

// A column name as an SQL identifier. The names are the engine's own, read from the table.
QString identifier(const QString &column)
{
    return QLatin1Char('"') + QString(column).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Takes what SQLite's typeof() returns, which describes the stored value and not the column's
// declared type. Its "null" has no test of its own and falls through to the last return.
Cell::Kind kind_of(const QString &type)
{
    if (type == QLatin1String("integer"))
        return Cell::Kind::integer;
    if (type == QLatin1String("real"))
        return Cell::Kind::real;
    if (type == QLatin1String("text"))
        return Cell::Kind::text;
    if (type == QLatin1String("blob"))
        return Cell::Kind::blob;
    return Cell::Kind::null;
}

// The value to bind for a cell and the placeholder that stores it as it was: a text goes in as
// its bytes, read back as text in the file's own encoding, so not one byte of it changes.
QString placeholder(const Cell &cell) { return cell.kind == Cell::Kind::text ? QStringLiteral("CAST(? AS TEXT)") : QStringLiteral("?"); }

// Gives one value per cell in column order, so the list lines up with the "?" marks that
// placeholder() writes for the same cells.
QVariantList values_of(const StoredRow &row)
{
    QVariantList values;
    for (const Cell &cell : row.cells) {
        if (cell.kind == Cell::Kind::null)
            values << QVariant();
        else if ((cell.kind == Cell::Kind::text || cell.kind == Cell::Kind::blob) && cell.value.toByteArray().isEmpty())
            values << QVariant(QByteArray("", 0));   // empty, which a null array would not be: it binds as NULL
        else
            values << cell.value;
    }
    return values;
}

// `exists_now` must tell whether the row is in the table at this moment: it chooses between UPDATE
// and INSERT. A row without a "before" was created by the action, so it is deleted whatever the
// flag says.
void write_back(Connection &db, const TouchedRow &row, bool exists_now)
{
    const QString table = identifier(row.table);
    if (!row.before) {
        db.exec(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(table), {row.id});
        return;
    }
    const StoredRow &before = *row.before;
    QStringList names, placeholders, assignments;
    for (qsizetype i = 0; i < before.columns.size(); ++i) {
        names << identifier(before.columns.at(i));
        placeholders << placeholder(before.cells.at(i));
        assignments << names.last() + QStringLiteral(" = ") + placeholders.last();
    }
    QVariantList values = values_of(before);
    if (exists_now) {
        // The id is bound last because the "?" of the WHERE clause comes after those of the SET
        // list.
        values << row.id;
        db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE id = ?").arg(table, assignments.join(QStringLiteral(", "))), values);
    } else {
        db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(table, names.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", "))),
                values);
    }
}

} // namespace

std::optional<StoredRow> read_stored_row(Connection &db, const QString &table, qint64 id)
{
    return read_stored_row(db, table, id, column_names(db, table));
}

std::optional<StoredRow> read_stored_row(Connection &db, const QString &table, qint64 id, const QStringList &columns)
{
    StoredRow row;
    row.columns = columns;
    QStringList selected;
    for (const QString &column : row.columns) {
        const QString name = identifier(column);
        // Each column selects two results, its storage class and then its value, so column i is
        // read back at 2 * i and 2 * i + 1: column 3 at 6 and 7.
        selected << QStringLiteral("typeof(%1)").arg(name)
                 << QStringLiteral("CASE WHEN typeof(%1) = 'text' THEN CAST(%1 AS BLOB) ELSE %1 END").arg(name);
    }
    if (selected.isEmpty())
        return std::nullopt;
    QSqlQuery query = db.exec(
        QStringLiteral("SELECT %1 FROM %2 WHERE id = ?").arg(selected.join(QStringLiteral(", ")), identifier(table)), {id});
    if (!next_row(query))
        return std::nullopt;
    for (int i = 0; i < row.columns.size(); ++i) {
        Cell cell;
        cell.kind = kind_of(query.value(2 * i).toString());
        const QVariant value = query.value(2 * i + 1);
        switch (cell.kind) {
        case Cell::Kind::null:
            break;
        case Cell::Kind::integer:
            cell.value = value.toLongLong();
            break;
        case Cell::Kind::real:
            cell.value = value.toDouble();
            break;
        case Cell::Kind::text:
        case Cell::Kind::blob:
            cell.value = value.toByteArray();
            break;
        }
        row.cells << cell;
    }
    return row;
}

UndoResult undo_step(const UndoStep &step)
{
    if (step.is_empty())
        return UndoResult::undone;
    Connection db(Connection::Mode::write);
    QSet<qint64> followups;
    // Follow-ups that belong to the step itself must not count as logged since when a created task
    // is checked below.
    for (const TouchedRow &row : step.rows)
        if (row.table == QLatin1String("followups"))
            followups.insert(row.id);
    for (const TouchedRow &row : step.rows) {
        // Two absent rows compare equal, so a row the action deleted passes only while it is still
        // gone. Column names are compared too, so a changed set of columns also counts as a
        // change.
        if (read_stored_row(db, row.table, row.id) != row.after)
            return UndoResult::changed_since;
        // A task the action made and undo would take away has gained a follow-up since.
        if (row.table == QLatin1String("tasks") && !row.before) {
            QSqlQuery logged = db.exec(QStringLiteral("SELECT id FROM followups WHERE task_id = ?"), {row.id});
            while (next_row(logged))
                if (!followups.contains(logged.value(0).toLongLong()))
                    return UndoResult::changed_since;
        }
    }
    QSet<qint64> tasks;
    for (const TouchedRow &row : step.rows) {
        // The check above proved that the row matches its "after", so whether "after" has a value
        // tells whether the row exists now.
        write_back(db, row, row.after.has_value());
        if (row.table == QLatin1String("tasks"))
            tasks.insert(row.id);
    }
    task_search::refresh_noted_rows(db, QList<qint64>(tasks.begin(), tasks.end()));
    db.commit();
    // A single task is announced by its id; two tasks, or a step that holds only follow-up rows,
    // go out as several_tasks.
    ChangeNotice::instance().send(tasks.size() == 1 ? int(*tasks.begin()) : ChangeNotice::several_tasks);
    return UndoResult::undone;
}
