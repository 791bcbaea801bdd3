#pragma once

#include <QString>
#include <functional>

// The ways forward from a damaged database that put a new file in its place: the fresh start,
// which holds every task and follow-up still readable from the damaged file, and the repair of a
// file whose indexes alone disagree with their tables.
//
// Both build the new file whole under a temporary name beside the database (database.db.new),
// check it and sync it, keep the damaged file by a copy under a new name (its journal files move
// beside the copy, so they are never replayed into the new file), and only then put the new file
// in place with one rename and sync the folder. A record beside the database
// (database.db.replacing) says that this is under way, so that a start after an interruption
// finds either the old file untouched or the whole new one, and can say which.

// Told how far the fresh start has come: rows read so far of the rows to read.
using SalvageProgress = std::function<void(int done, int total)>;

struct SalvagedRows {
    int tasks = 0;
    int followups = 0;
};

// Copies into `target_file`, which has the schema, every row of tasks and followups of
// `damaged_file` that a plain read by rowid returns, each once and with its id (so follow-ups
// keep their tasks), in one transaction: all of them or none. The damaged file is only read;
// when a journal beside it keeps it from being read at all, a copy of the file alone is read.
// Throws DbError when the rows cannot be written.
SalvagedRows salvage_rows(const QString &damaged_file, const QString &target_file,
                          const SalvageProgress &progress = {});

struct FreshStart {
    bool started = false;
    QString kept_file = {};   // where the damaged file is kept
    SalvagedRows saved = {};
    QString detail = {};      // the reason, when it did not start
};

// Keeps the damaged DB_FILE as database.db.damaged-<Jalali now as %Y-%m-%d_%H-%M-%S> and puts in
// its place a new database, made by the schema step, holding what salvage_rows can read, its
// dates in the stored form. When any step fails, DB_FILE is the damaged file as it was and
// nothing else is left beside it. Never throws. May run on a thread of its own.
FreshStart start_fresh_database(const SalvageProgress &progress = {});

struct IndexRepair {
    bool repaired = false;
    QString kept_file = {};   // the file as it was before the repair
    QString detail = {};      // the reason, when it was not repaired
};

// Rebuilds every index of a copy of DB_FILE (REINDEX), and when the copy then passes the full
// check, keeps DB_FILE as it was under database.db.damaged-<stamp> and puts the copy in its
// place. Otherwise DB_FILE stays as it was. Never throws.
IndexRepair repair_indexes();

// What a start finds of a replacement that an earlier run began and did not finish.
struct UnfinishedReplacement {
    enum class State {
        none,         // nothing was under way
        not_placed,   // cut short before the new file took its place: the old file is untouched
        placed        // the new file had taken its place; only the tidying after it was cut
    };
    State state = State::none;
    bool fresh_start = true;  // a fresh start, else a repair
    QString kept_file = {};   // placed: where the old file is kept
    SalvagedRows saved = {};  // placed, fresh start: what it holds
};

// Tidies what an unfinished replacement left (the temporary file, a copy that never became the
// kept file, the record) and tells what it found. Never throws.
UnfinishedReplacement settle_unfinished_replacement();

// The stages of a replacement, for a test that stops it after one as a kill would.
enum class ReplacementStage { recorded, built, filled, checked, kept, placed, finished };
// Called after each stage; returning false stops the replacement there, leaving everything as
// it is at that moment. Empty by default.
void set_replacement_stop(std::function<bool(ReplacementStage)> go_on);
