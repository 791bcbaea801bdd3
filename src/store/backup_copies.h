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
    // Whether what follows is known: the copy has been checked (now or, unchanged, before).
    bool checked = false;
    // The number of tasks it holds; no value when it fails the check (damaged, no tasks table,
    // unreadable), and then `problem` holds the engine's text.
    std::optional<qint64> tasks;
    QString problem;
};

// Every copy of BACKUP_FOLDER that bears the program's own name (backup.h), newest first by the
// time in its name, with its size and, for a copy checked before and unchanged since, what the
// check found. Opens no file: quick enough for the GUI thread. Never throws.
QList<BackupCopy> find_backup_copies();

// Opens the copy read-only, quick-checks it and counts its tasks, and remembers what it found for
// as long as the copy keeps its size and time; nothing is written to it. Safe on any thread.
// Never throws.
void check_backup_copy(BackupCopy &copy);

// find_backup_copies, then check_backup_copy for each copy not known yet.
QList<BackupCopy> list_backup_copies();

struct RestoreOutcome {
    enum class Failure {
        none,
        copy_damaged,   // the copy fails the full check
        copy_in_use,    // another program holds the copy
        not_placed      // the copy could not be put in place (the disk, permissions)
    };
    bool restored = false;
    Failure failure = Failure::none;
    QString kept_file;   // where the database that was in place now is (empty when there was none)
    QString problem;     // why not, in the engine's or the system's words
};

// Puts the chosen copy in place of the database: it is checked in full first (every page and
// index, and a tasks table), the database in place is kept under a new name
// (database.db.before-restore-<stamp>; behind a symbolic link, the file it points to is kept and
// replaced, and the link stays), then the schema step, the date rewrite and the search index's
// refresh run on the restored file and the change notice tells every window to read its tasks
// again. A copy that fails the check is not put in place and DB_FILE stays as it was. Never
// throws.
RestoreOutcome restore_backup_copy(const QString &file);
