#pragma once

#include <QString>

enum class DatabaseState { usable, no_tasks_table, missing, unreadable };

// Which case holds for DB_FILE: a tasks table found, no tasks table (a zero-length file
// counts), no file, or a file that cannot be opened or queried. Never throws.
DatabaseState database_is_valid();

// Puts the seed database in place when DB_FILE is missing or has no tasks table; an
// unreadable file is never touched. The copy is made writable by its owner, since the
// installed seed may be read-only.
void init_database();

// The seeding step for a state already tested, so start-up tests a locked file only once.
void seed_database(DatabaseState state);
