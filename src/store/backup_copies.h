#pragma once

#include <QList>
#include <QString>
#include <optional>

// The program's own copies as the user meets them in the backups window: listed with what each
// holds, and one put back in place of the database.

struct BackupCopy {
    QString file;        // absolute path
    QString made_at;     // the copy's Jalali date and time, from its name: "1405/06/01 14:05:09"
    qint64 size = 0;     // bytes
    // The number of tasks it holds; no value when it fails the check (damaged, no tasks table,
    // unreadable), and then `problem` holds the engine's text.
    std::optional<qint64> tasks;
    QString problem;
};

// Every copy of BACKUP_FOLDER that bears the program's own name (backup.h), newest first by the
// time in its name. Each is opened read-only, quick-checked and its tasks counted; nothing is
// written to any of them. Never throws.
QList<BackupCopy> list_backup_copies();

struct RestoreOutcome {
    bool restored = false;
    QString kept_file;   // where the database that was in place now is (empty when there was none)
    QString problem;     // why not, in the engine's or the system's words
};

// Puts the chosen copy in place of the database: it is checked in full first (every page and
// index, and a tasks table), the database in place is kept under a new name
// (database.db.before-restore-<stamp>), then the schema step, the date rewrite and the search
// index's refresh run on the restored file and the change notice tells every window to read its tasks again. A copy that
// fails the check is not put in place and DB_FILE stays as it was. Never throws.
RestoreOutcome restore_backup_copy(const QString &file);
