#pragma once

#include <QString>

// What DB_FILE holds at start:
//   usable          a table named tasks (in any letter case, as the engine compares names);
//   empty           a database with nothing in its catalogue (a zero-length file counts);
//   foreign         a database without a tasks table that holds other things: not ours to drop;
//   missing         no file;
//   locked          another program holds the file locked past the busy wait;
//   damaged         the engine reports the file as corrupt or not a database;
//   unreadable      any other error while opening or querying it, or a file that is not a
//                   plain file (a folder, a pipe, a device);
//   unusable        it opens, but its catalogue cannot be used (a schema the engine cannot read,
//                   an unknown schema format);
//   unreachable_link a symbolic link to a place that is not there now (a share not mounted, a
//                   removed disk), a link loop, or a link to what is not a plain file.
enum class DatabaseState { usable, empty, foreign, missing, locked, damaged, unreadable, unusable, unreachable_link };

// Which case holds for DB_FILE, with the engine's own words in *detail when it gives any. Never
// throws.
DatabaseState database_is_valid(QString *detail = nullptr);

// Puts the seed database in place when DB_FILE is missing, empty or foreign; every other file
// is left untouched, and a link is never replaced: the seed goes where it points. Returns what seed_database() returns.
QString init_database();

// The seeding step for a state already tested, so start-up tests a locked file only once.
// A foreign file is first kept as database.db.replaced-<Jalali now as %Y-%m-%d_%H-%M-%S> (with
// its journal files); its new path is returned, else an empty string. When it cannot be moved
// nothing is seeded. The copy is made writable by its owner, since the installed seed may be
// read-only.
QString seed_database(DatabaseState state);
