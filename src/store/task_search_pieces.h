#pragma once

#include "store/task_search.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Connection;

// Where a term of one or two characters can be: the trigram index cannot answer it, and looking
// through every task's folded text costs a scan of the whole file.
//
// The tasks are taken in blocks of consecutive ids. task_search_pieces notes, for each character
// and each pair of adjacent characters of the folded text (a space is in none), the blocks that
// hold a task with it; task_search_pieces_pending the tasks whose folded text changed since their
// pieces were noted, whose blocks every term reads. Triggers on task_search_text keep the second
// true for any program that folds text; the store's own folding notes the pieces in the same
// transaction, the pieces of tasks pending otherwise are noted later, in the background. A file
// that had folded text before it had the table notes one row instead (its piece empty): every
// block below the one it names is read, until the background has noted them, newest first. A piece
// stays noted after its task lost it, so a block is read in vain now and then, never left out:
// the search always matches the folded text itself.
namespace task_search {

// The statements that give a file the short terms' tables and triggers, given the names of what
// it holds (lower case); a new table marks every block of folded text pending. Empty when
// nothing lacks.
QStringList pieces_schema(const QStringList &present);

// The runs of task ids, newest first, outside which no task holds the folded term (not empty):
// the blocks that hold its first piece and those of the tasks pending or noted as changed.
// No value when the file cannot tell (it lacks the tables, or much of it is noted as changed).
std::optional<QList<IdSpan>> spans_of_term(Connection &db, const QString &folded);

// Notes the pieces of the folded text of `ids`, just folded in `db`'s write transaction, so that
// the store's own writes leave nothing pending. Throws DbError.
void note_pieces_of_folded(Connection &db, const QList<qint64> &ids);

// Notes the pieces of at most `rows` pending tasks, the newest first, or else of the blocks of as
// many tasks just below the unnoted ones' edge, in `db`'s write transaction; true when anything is
// left to note, false for a file without the tables. Throws DbError.
bool note_pending_pieces(Connection &db, int rows);

// The same in a short write transaction of its own, for the work in the background. Throws
// DbError.
bool note_pending_pieces_batch(int rows = 20000);

} // namespace task_search
