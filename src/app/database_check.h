#pragma once

#include <QObject>
#include <QString>

class DbError;
class QMessageBox;
struct FreshStart;
struct IndexRepair;
class QThread;
class QWidget;

// What stands between start-up and the user's data.
enum class DatabaseProblem {
    cannot_open,      // it cannot be opened or written (no permission, a read-only file to migrate)
    damaged,          // the engine reports the file as corrupt or not a database, or it fails the check
    in_use,           // another program holds the file locked past the busy wait
    unusable,         // it opens, but the program cannot use what it holds (a tasks table of a
                      // kind the engine cannot read or change, an unknown schema format)
    unreachable_link, // a symbolic link to a place that is not there now
    missing_beside_kept // no file, but a kept or half-restored one beside its name may hold the data
};

// Whether the warning of a damaged database can offer a copy from the backup folder.
enum class RestoreOffer { not_offered, offered, no_good_copy };

// The first three steps of start-up: fix the data folder, seed the database when needed and run
// the schema step. A file that holds the user's data is never replaced without being kept:
// - damaged: a warning offers to test again, to restore the newest good backup (the damaged
//   file is kept under a new name), to start with a fresh database that holds every task and
//   follow-up still readable from the damaged file (kept under a new name too; a box tells where
//   and how many were saved) or to leave; without a good backup it says so;
// - locked by another program: a warning says so and offers to test again or to leave;
// - a database without a tasks table that holds something else: kept under a new name before
//   the seed takes its place, and a box tells where;
// - a file that cannot be written: a box says so once and why (a full disk, a read-only file or
//   folder, another program's writer), and the program goes on.
// Returns false when the user chose to leave; the files are then as they were.
bool prepare_database();

// The warning, with the buttons "تلاش دوباره", "ترمیم پایگاه داده" (only when `repair` is
// offered: only the indexes disagree with their tables), "بازیابی آخرین نسخه پشتیبان" (only when
// the restore is offered), "شروع با پایگاه داده تازه" (for a damaged or unusable file, and for a
// link to a place not there now) and "خروج", named databaseRetryButton, databaseRepairButton,
// databaseRestoreButton, databaseFreshButton and databaseExitButton. Escape and the close button
// count as "خروج". The engine's own words, when given, are behind the box's "جزئیات".
QMessageBox *make_database_warning(DatabaseProblem problem, RestoreOffer restore, QWidget *parent = nullptr,
                                   bool repair = false, const QString &detail = {});

// An information box titled "پایگاه داده" with one "باشه" button, for what start-up did or found
// and the user should know: a file kept aside (where it now is), or a file that cannot be
// written (the engine's text).
// The engine's or the system's English, when given, is behind the box's "جزئیات".
QMessageBox *make_database_notice(const QString &text, QWidget *parent = nullptr, const QString &detail = {});
QString kept_aside_text(const QString &kept_file);
// What a database that takes no writes means for this run, by its cause; the engine's text goes
// to the notice's detail.
QString write_problem_text(const DbError &error);
// What the fresh start did: where the damaged file is and how much of it was saved, or why it
// could not be made.
QString fresh_start_text(const FreshStart &fresh);
// What the repair of the indexes did, or that it could not be made.
QString repair_text(const IndexRepair &repair);

// The check of a running start: DB_FILE against the engine's full check. When it fails, the
// damaged-database warning runs until the file is sound again, a good copy is restored, or the
// user leaves (false). A file held by another program counts as not failed.
bool check_database_now(QWidget *parent = nullptr);

// The damaged-database warning of a running start, after the check failed: "تلاش دوباره" checks
// again, the restore puts the newest good copy in place (and runs the schema step on it), the
// fresh start puts a new database with what could be saved in place.
// `repairable` offers the repair of the indexes as well; `detail` is the check's own text.
// Returns true when the program can go on, false when the user chose to leave.
bool answer_damaged_database(QWidget *parent = nullptr, bool repairable = false, QString detail = {});

// For a write of a running start that failed because the file is damaged: the file is checked,
// and the damaged-database warning offers its ways forward instead of the failed-write warning.
// Returns what answer_damaged_database returns, or true when the check finds the file sound.
bool answer_damaged_write(QWidget *parent = nullptr);

// The same check made on a thread of its own, with its own connection, so that the first frame
// never waits for it; the answer comes back on the GUI thread.
class BackgroundDatabaseCheck : public QObject {
    Q_OBJECT
public:
    explicit BackgroundDatabaseCheck(QObject *parent = nullptr);
    ~BackgroundDatabaseCheck() override;

    void start();

signals:
    // The file failed the check; `detail` is the engine's text; `only_indexes` when only the
    // indexes disagree with their tables, which a repair puts right.
    void failed(const QString &detail, bool only_indexes);
    // The check found nothing to say.
    void passed();

private:
    QThread *_thread = nullptr;
    bool _sound = true;
    bool _only_indexes = false;
    QString _detail;
};
