#pragma once

#include <QRecursiveMutex>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <chrono>
#include <functional>
#include <optional>

class Connection;

// The search index of the tasks: derived data, never the only copy of anything.
//
// task_search_text holds each task's title, sender and description folded for matching
// (fold_for_search), by task id. Where the engine has FTS5, task_search_index is a trigram index
// over it, which answers a term of three letters or more without reading every row; shorter terms,
// longer ones than a form takes, and every term on an engine without FTS5, are looked for in the
// folded text itself.
//
// Triggers on tasks, plain SQL that any program writing the file runs (an older version of this
// one too), note in task_search_dirty every task that was added, deleted or had its text changed;
// the store's writes fold those rows again in their own transaction, and a start folds whatever
// another program changed meanwhile. A file without the index gets it from the schema step, every
// row noted, and the start fills it. Terms of one or two characters are looked for only in the
// blocks of tasks that task_search_pieces.h names.
namespace task_search {

// A run of task ids, both ends included.
struct IdSpan {
    qint64 high = 0;
    qint64 low = 0;
};

// Whether this build's engine has FTS5 (asked once per run). Tests may turn its use off to run the
// same searches through the folded text.
bool index_available();
void set_index_disabled(bool disabled);

// The statements the schema step runs for a file that lacks the search tables, their triggers or,
// where FTS5 is available, the index, given what the file already has. Empty when nothing lacks.
QStringList missing_schema(Connection &db);

// Whether the file has the search's folded text and its notes (a read-only file may lack them).
bool has_search_tables(Connection &db);

// Whether any task is noted as changed and waits to be folded again (the tables are there).
bool has_noted_rows(Connection &db);

// Folds again, in `db`'s write transaction, the tasks noted as changed (at most `limit` of them,
// the lowest ids first; a negative limit takes all). Throws DbError.
void refresh_noted_rows(Connection &db, int limit = -1);

// Folds again, in `db`'s write transaction, those of the tasks `ids` that are noted: a write
// folds the tasks it changed, and leaves whatever else is noted to the folding in the
// background. Throws DbError.
void refresh_noted_rows(Connection &db, const QList<qint64> &ids);

// Folds at most `limit` noted tasks (the lowest ids first) in one short write transaction of its
// own, or, when none is noted, notes the short terms' pieces of ten times as many pending tasks
// (task_search_pieces.h); the folding stops taking more tasks once `budget` is spent. True while
// either is left. Throws DbError.
bool fold_noted_batch(int limit, std::chrono::milliseconds budget = std::chrono::milliseconds(40));

// Held by the folding in the background for each of its transactions, and by whatever puts
// another file in DB_FILE's place (a restore, a fresh start, a repair): no batch is then under
// way on the file being moved aside, and the next one opens the file in place.
QRecursiveMutex &background_fold_lock();

// At start: folds every noted task in transactions of a few thousand rows, telling `progress`
// (rows done, rows in all) between them; false from progress stops early, the rest is done later.
// When most of the file is noted, all is folded in one transaction and the index rebuilt at once.
// Then notes the pieces of every pending block (task_search_pieces.h). A file that cannot be
// written is searched as it is. Throws DbError only for a damaged file.
void refresh_at_start(const std::function<bool(int done, int total)> &progress = {});

// Drops what the index holds and notes every task, so the next refresh rebuilds it from the
// tasks (an index found damaged). One short transaction; until the tasks are folded again they
// are matched on their stored text.
void rebuild_from_nothing();

// Whether the index's own check (FTS5 integrity-check) passes: false when the engine finds its
// pages damaged. True on an engine without FTS5 or a file without the index. Reads only. Throws
// DbError for any other failure (a file held by another program, one that cannot be written).
bool index_sound();

// Builds the index again from the folded text (FTS5 rebuild), in one write transaction; the
// search then trusts it again. Throws DbError.
void rebuild_index();

// Whether a search met the index damaged in this run: until rebuild_index, searches match the
// folded text without it.
bool index_met_damaged();

// How the tasks that hold a typed term are found, for a query over tasks (its rows as "tasks")
// on `db`: a condition with its bound values. An empty term (after folding) matches every task.
// The term is taken literally, whatever it holds: "%", "_", "\", quotes and the index's query
// signs match themselves; a lone surrogate half is dropped and NUL is a space, as in folding.
struct Match {
    QString condition;    // parenthesised, or empty for no condition
    QVariantList params;
    bool through_index = false;
    // The runs of ids, newest first, outside which no task meets the condition: a list read
    // newest first need look nowhere else. No value: anywhere.
    std::optional<QList<IdSpan>> spans = std::nullopt;
};
Match match(Connection &db, const QString &typed_term);

} // namespace task_search
