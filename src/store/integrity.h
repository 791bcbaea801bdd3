#pragma once

#include "store/connection.h"

#include <QString>
#include <optional>

// Whether a database file can be trusted with the user's data.
enum class Integrity {
    sound,     // opens and passes the engine's full check
    damaged,   // fails the full check, or the engine reports it corrupt or not a database
    in_use,    // another program holds it locked past the busy wait
    unreadable // any other error (it cannot be opened, for instance)
};

struct IntegrityReport {
    Integrity state = Integrity::sound;
    QString detail;   // the engine's text when not sound
    // Damaged, but only the indexes disagree with their tables: every row is whole, and
    // rebuilding the indexes puts the file right.
    bool only_indexes = false;
};

// Runs PRAGMA integrity_check on an open connection, inside its transaction. The quick check
// does not compare the indexes with their tables: a file whose index misses a row passes it, and
// later writes fail as malformed.
IntegrityReport check_integrity(Connection &db);

// Opens the file read-only and checks it. With require_tasks, a database without a tasks
// table (in any letter case) counts as damaged: it cannot stand in for the user's database.
IntegrityReport check_file_integrity(const QString &file, bool require_tasks = false);

// Whether DB_FILE takes writes: a change that is rolled back at once, so the file stays as it
// was. No value when it does; otherwise the engine's error, whose kind tells a full disk, a
// read-only file or folder and another program's writer apart.
std::optional<DbError> database_write_problem();
