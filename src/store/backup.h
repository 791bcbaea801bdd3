#pragma once

#include <QString>

// The dated copies of the database made at every real exit, in BACKUP_FOLDER.
inline constexpr int MAX_BACKUPS = 30;

// Copies DB_FILE to BACKUP_FOLDER/database_<Jalali now as %Y-%m-%d_%H-%M-%S>.db, keeping the
// database's modification time and permission bits (a copy of the same name is replaced),
// then prunes. No database file, no copy. Never throws; a failed copy stops it quietly.
void create_backup();

// Keeps the MAX_BACKUPS entries ending in ".db" with the latest modification times; entries of
// equal age keep the folder listing's order. Other files are neither counted nor touched.
void clean_old_backups();

// The copy with the latest modification time, or an empty string when the folder holds none.
QString newest_backup();

// Puts the newest copy in place of a database that cannot be opened. The unreadable file is
// kept, renamed to database.db.damaged-<Jalali now as %Y-%m-%d_%H-%M-%S> (its journal files
// move with it, so they are never replayed into the restored copy). Returns false when there
// is no copy or the rename or the copy fails; the unreadable file is then back at DB_FILE.
bool restore_newest_backup();
