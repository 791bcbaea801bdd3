#pragma once

// The schema step: creates the tables when missing and appends, in table order, every column
// of tasks that the file lacks (an older file lacks the last seven, the last two, or only
// recurrence), and the app_state table of small facts (see app_state.h). Repeatable. Throws DbError.
// It also adds the indexes the day rules and lists search by; a file that cannot take them is
// used without.
void create_database();
