#pragma once

#include <QString>

// The schema step: creates the tables when missing and appends, in table order, every column
// of tasks that the file lacks (an older file lacks the last seven, the last two, or only
// recurrence), and the app_state table of small facts (see app_state.h). Repeatable. Throws DbError.
// It also adds the indexes the day rules and lists search by; a file that cannot take them is
// used without.
void create_database();
// The same step on another file (a new database built under a temporary name).
void create_database(const QString &file);

// Whether the steps of a start (the schema step and the search tables it adds, the one-time
// rewrite of stored dates) would write to DB_FILE, found by reading only. A start that would
// write first has the file checked whole, so a damaged file is never changed before its user is
// asked. Tasks noted for the search do not count: their folding waits for the check made beside
// the first frame. Throws DbError.
bool start_steps_would_write();
