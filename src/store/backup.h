#pragma once

#include <QString>

// The dated copies of the database made at every real exit, in BACKUP_FOLDER.
inline constexpr int MAX_BACKUPS = 30;

// How an exit's copy went.
struct BackupOutcome {
    enum class Result {
        made,          // the copy is in the folder and the folder is pruned
        no_database,   // no database file, so no copy
        damaged,       // the database fails the quick check: a bad copy would push out a good one
        in_use,        // another program's writer kept its lock past the busy wait
        failed         // the copy could not be written (a full disk, a read-only folder)
    };
    Result result = Result::made;
    QString detail;   // the engine's or the system's text when no copy was made
    bool made() const { return result == Result::made || result == Result::no_database; }
};

// Copies DB_FILE to BACKUP_FOLDER/database_<Jalali now as %Y-%m-%d_%H-%M-%S>.db, keeping the
// database's bytes, modification time and permission bits (a copy of the same name is
// replaced), then prunes. The copy is made while a read transaction holds the file, so no
// writer can change it half way, and only from a database that passes the quick check.
// Never throws.
BackupOutcome create_backup();

// Keeps the MAX_BACKUPS entries ending in ".db" with the latest modification times; entries of
// equal age keep the folder listing's order. Other files are neither counted nor touched.
void clean_old_backups();

// The copy with the latest modification time, or an empty string when the folder holds none.
QString newest_backup();

// The newest copy that opens as a database with a tasks table and passes the quick check, or
// an empty string when none does.
QString newest_good_backup();

// Puts the newest good copy in place of a damaged database. The damaged file is kept, renamed
// to database.db.damaged-<Jalali now as %Y-%m-%d_%H-%M-%S> (its journal files move with it, so
// they are never replayed into the restored copy). Returns false when there is no good copy or
// the rename or the copy fails; the damaged file is then back at DB_FILE.
bool restore_newest_backup();
