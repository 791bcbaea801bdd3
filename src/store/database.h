#pragma once

#include <QString>
#include <QVariant>

// The schema step: creates the tables when missing and appends, in table order, every column
// of tasks that the file lacks (an older file lacks the last six, or only follow_time), and the
// app_state table of small facts (see app_state.h). Repeatable. Throws DbError.
// It also adds the indexes the day rules and lists search by; a file that cannot take them is
// used without.
void create_database();
// The same step on another file (a new database built under a temporary name).
void create_database(const QString &file);

// Whether the steps of a start (the schema step, the one-time rewrite of stored dates, the
// search's refresh) would write to DB_FILE, found by reading only. A start that would write
// first has the file checked whole, so a damaged file is never changed before its user is
// asked. Throws DbError.
bool start_steps_would_write();

// Inserts one task; status, priority and done_date take their defaults. A null file_path
// stores NULL. Returns the new task's id, after the change notice. Throws DbError; a failed
// insert leaves no row.
int save_task(const QString &title, const QString &task_type, const QString &sender,
              const QString &create_date, const QString &deadline, const QString &next_follow_date,
              const QString &description, const QVariant &file_path,
              const QString &letter_number = QString(), const QString &letter_date = QString(),
              const QString &event_date = QString(), const QString &event_time = QString(),
              const QString &follow_time = QString());
