#pragma once

#include "store/task_writes.h"

// Inserts one task from the same fields an edit writes; a field without a value, a null text and
// a null file are stored as NULL, and status, priority and done_date take their defaults.
// Runs the schema step first. Returns the new task's id, after the change notice. Throws DbError;
// a failed insert leaves no row.
int save_task(const TaskEdit &task);
