#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class Connection;

// Undo of the last action on a task. Each write of task_writes.h can hand back the rows it
// touched as they were before and after it; undo_step puts the "before" back, byte for byte, in
// one transaction, but only while every one of those rows is still exactly as the action left it:
// it never writes over a change made since, by another window or another program.

// One row as the engine holds it: for each column its storage class and its value (a text's bytes
// as they are in the file), so that it is written back exactly, whatever the column's type says.
struct StoredRow {
    struct Cell {
        enum class Kind { null, integer, real, text, blob };
        Kind kind = Kind::null;
        QVariant value;   // qlonglong, double, or the bytes of a text or blob
        bool operator==(const Cell &) const = default;
    };
    QStringList columns;
    QList<Cell> cells;
    bool operator==(const StoredRow &) const = default;
};

// The row of `table` ("tasks" or "followups") with this id, or nothing when there is none.
// Throws DbError.
std::optional<StoredRow> read_stored_row(Connection &db, const QString &table, qint64 id);
// The same with the table's columns (column_names) already read, for many rows of one write.
std::optional<StoredRow> read_stored_row(Connection &db, const QString &table, qint64 id, const QStringList &columns);

// A row an action touched: absent before (it created the row) or after (it removed it).
struct TouchedRow {
    QString table;
    qint64 id = 0;
    std::optional<StoredRow> before = std::nullopt;
    std::optional<StoredRow> after = std::nullopt;
};

// What undoing one action takes; empty when the action wrote nothing.
struct UndoStep {
    QList<TouchedRow> rows;
    bool is_empty() const { return rows.isEmpty(); }
};

enum class UndoResult {
    undone,          // every row is back as it was before the action
    changed_since,   // a row changed after the action: nothing written
};

// Puts the rows of `step` back, in one transaction, then sends the change notice. Throws DbError
// and leaves nothing of the undo behind when a statement fails.
UndoResult undo_step(const UndoStep &step);
