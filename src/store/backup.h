#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

// The dated copies of the database made at every real exit, in BACKUP_FOLDER. Only files named
// as the program names its copies (database_<Jalali date>_<time>.db) count as copies: anything
// else in the folder is the user's and is never counted, pruned or restored from.
inline constexpr int MAX_BACKUPS = 30;

// How an exit's copy went.
struct BackupOutcome {
    enum class Result {
        made,          // the copy is in the folder and the folder is pruned
        unchanged,     // the newest copy already holds these very bytes: no second one
        no_database,   // no database file, so no copy
        damaged,       // the database fails the quick check: a bad copy would push out a good one
        in_use,        // another program's writer kept its lock past every wait
        no_space,      // the copy could not be written and the disk has no room for it
        read_only,     // the copy could not be written: the folder or its disk takes no writes
        failed         // the copy could not be written for another reason
    };
    Result result = Result::made;
    QString detail;   // the engine's or the system's text when no copy was made
    bool made() const
    {
        return result == Result::made || result == Result::unchanged || result == Result::no_database;
    }
};

// How long an exit's copy keeps trying while another program's writer holds the database: each
// try waits out the five-second busy wait, and the tries go on for this long in all. A session
// that ends leaves a program about this much before it is killed (Windows asks the user from
// five seconds on; a Linux desktop's logout and systemd allow longer).
inline constexpr std::chrono::milliseconds exit_copy_lock_wait{15000};

// Copies DB_FILE to BACKUP_FOLDER/database_<Jalali now as %Y-%m-%d_%H-%M-%S>.db, keeping the
// database's bytes, modification time and permission bits (a copy of the same name is
// replaced), then prunes. The copy is made while a read transaction holds the file, so no
// writer can change it half way, and only from a database that passes the quick check. No copy
// is made when the newest copy holds the same bytes, so the kept copies are different states.
// While another program's writer holds the file, it tries again until `lock_wait` has passed.
// Never throws.
BackupOutcome create_backup(std::chrono::milliseconds lock_wait = exit_copy_lock_wait);

// Keeps the MAX_BACKUPS copies with the latest modification times, deleting the oldest first
// (copies of equal age by name). Every other file of the folder stays, uncounted.
void clean_old_backups();

// Whether a file name is one the program gives its copies.
bool is_backup_name(const QString &file_name);

// The copy with the latest modification time, or an empty string when the folder holds none.
QString newest_backup();

// The newest copy that opens as a database with a tasks table and passes the quick check, or
// an empty string when none does.
QString newest_good_backup();

// Puts the newest good copy in place of a damaged database. The copy is first made whole and
// synced as restoring_file(); the damaged file is kept as database.db.damaged-<Jalali now as
// %Y-%m-%d_%H-%M-%S> (a second name, or a copy), its journal files move to that name (so they are
// never replayed into the restored copy), and one rename puts the copy in its place. So even a
// power cut at any moment leaves a database at DB_FILE, the damaged one or the restored one.
// Returns false when there is no good copy or a step fails; the damaged file is then at DB_FILE
// as it was.
bool restore_newest_backup();

// Puts the copy `backup` in place of DB_FILE by the same steps. The file that was there is kept,
// renamed to database.db.<kept_as>-<Jalali now as %Y-%m-%d_%H-%M-%S> with its journal files, and
// `kept_file` is given its path (left as it is when there was no database file). When DB_FILE is
// a symbolic link, all of this happens to the file it points to, beside it, and the link stays; a
// link to a place that is not there now is refused. The copy is not checked here. False when a
// step fails, with the system's words in *error when given; DB_FILE is then as it was.
bool restore_backup(const QString &backup, const QString &kept_as, QString *kept_file = nullptr,
                    QString *error = nullptr);

// Where a restore builds its copy before the copy takes the database's name: beside the database
// file itself (behind a link, the file it points to).
QString restoring_file();

// The files beside DB_FILE's name that may hold the user's data, which a start that finds no
// DB_FILE must not pass over with a new empty database: a file kept under a new name
// (database.db.damaged-*, .replaced-*, .before-restore-*, .link-*) and a restore's copy
// (restoring_file()), by name.
QStringList files_kept_beside_database();

// What the last exit's copy came to, kept in the data folder so that the next start can say that
// no copy was made and why, also after an exit nobody watched (the end of the session, a signal).
struct ExitCopyRecord {
    BackupOutcome outcome;
    QString when;   // the exit's Jalali date and time, "1405/06/01 14:05"
    bool told = false;
};

// The record's file, APP_DATA_PATH/last_exit_copy.txt. It keeps one size and is written in place,
// so the disk that was too full for the copy still takes the record of it.
QString exit_copy_record_file();

// Records an exit's copy; `told` when the user was shown the outcome already. Never throws.
void record_exit_copy(const BackupOutcome &outcome, bool told);

// The record of the last exit when its copy was not made and the user has not been told, which
// from now on counts as told; nothing otherwise. Makes the record's file when there is none, so
// that the next exit finds its place. Never throws.
std::optional<ExitCopyRecord> take_untold_exit_copy();
