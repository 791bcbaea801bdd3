#pragma once

#include <QString>

// A way forward from a damaged database that has no good copy: a new database takes its place,
// holding every task and follow-up that can still be read from the damaged file.

struct SalvagedRows {
    int tasks = 0;
    int followups = 0;
};

// Copies into DB_FILE, which has the schema, every row of tasks and followups of `damaged_file`
// that still reads, each with its id (so follow-ups keep their tasks), in one transaction: all
// of them or none. The damaged file is only read. Throws DbError when the rows cannot be written.
SalvagedRows salvage_rows(const QString &damaged_file);

struct FreshStart {
    bool started = false;
    QString kept_file = {};   // where the damaged file now is
    SalvagedRows saved = {};
    QString detail = {};      // the reason, when it did not start
};

// Keeps the damaged DB_FILE as database.db.damaged-<Jalali now as %Y-%m-%d_%H-%M-%S> (its journal
// files move with it), makes a new database in its place by the schema step and copies into it
// what salvage_rows can read. When any step fails, the new file is removed and the damaged file
// is back at DB_FILE, as it was. Never throws.
FreshStart start_fresh_database();
