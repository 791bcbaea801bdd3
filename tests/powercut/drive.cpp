/*
 * Sets up a folder for one scenario, copies it as a snapshot and then runs the store's or report's
 * own code on it, leaving a mark after each finished step. The order in drive matters: the
 * snapshot is taken after the fixture is complete and before the first acknowledgement, because
 * check replays the log from that snapshot. A mark carries the hash of the database's rows from
 * fingerprint, which check compares with what it recovers. A DbError in the fixture or the
 * scenario becomes the error text and a false result.
 */
#include "powercut/power_cut.h"

#include "report/report_pdf.h"
#include "report/tasks_workbook.h"
#include "store/backup.h"
#include "store/clock.h"
#include "store/connection.h"
#include "store/database.h"
#include "store/files.h"
#include "store/paths.h"
#include "store/report_queries.h"
#include "store/salvage.h"
#include "store/save_task.h"
#include "store/task_writes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSqlRecord>
#include <dlfcn.h>

namespace power_cut {

namespace {

// The recorder's mark, when the recorder is loaded.
void mark(const QByteArray &text)
{
    using mark_fn = void (*)(const char *);
    // Looked up once, among the libraries loaded into the process. Without the recorder the result
    // is null and marks do nothing, so a scenario also runs unrecorded.
    static const auto recorder_mark = reinterpret_cast<mark_fn>(dlsym(RTLD_DEFAULT, "kavimor_record_mark"));
    if (recorder_mark)
        recorder_mark(text.constData());
}

// Each acknowledged step names the database's rows as they then are.
void acknowledge() { mark("ack " + QCryptographicHash::hash(fingerprint(DB_FILE()), QCryptographicHash::Sha1).toHex()); }

bool copy_tree(const QString &from, const QString &to)
{
    // Hidden entries are included because a file missing from the snapshot would be missing from
    // the replayed states as well.
    QDirIterator entries(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QDir().mkpath(to);
    while (entries.hasNext()) {
        const QString path = entries.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(path));
        if (entries.fileInfo().isDir()) {
            // QFile::copy makes no folders, and it fails when the target exists, so the snapshot
            // folder has to start without these files.
            QDir().mkpath(target);
        } else if (!QFile::copy(path, target)) {
            return false;
        }
    }
    return true;
}

// Only the title, the type and the description made from the title vary, so a run writes the same
// values each time.
TaskEdit task(const QString &title, const QString &type = QStringLiteral("نامه"))
{
    return {.title = title, .task_type = type, .sender = QStringLiteral("دفتر"), .create_date = QStringLiteral("1405/06/01"),
            .deadline = QStringLiteral("1405/06/10"), .next_follow_date = QStringLiteral("1405/06/05"),
            .description = QStringLiteral("شرح ") + title};
}

void make_tasks(int count)
{
    for (int i = 1; i <= count; ++i)
        save_task(task(QStringLiteral("کار %1").arg(i)));
}

// setFileTime needs an open file, and ReadWrite opens it without emptying it. If the open fails
// the time stays as it was.
void set_mtime(const QString &file, const QDateTime &when)
{
    QFile f(file);
    if (f.open(QIODevice::ReadWrite))
        f.setFileTime(when, QFileDevice::FileModificationTime);
}

const QDateTime copies_time(QDate(2026, 7, 1), QTime(9, 0));

QString backup_path(const QString &name) { return QDir(BACKUP_FOLDER()).filePath(name); }

// Lets a caller report and return in one statement; error must not be null.
bool fail(QString *error, const QString &reason)
{
    *error = reason;
    return false;
}

// Each write has its own acknowledgement, because check accepts only the rows of the last
// acknowledged step or of the next one. With two writes under one acknowledgement, a cut between
// them could leave rows that match neither.
bool store_writes(QString *error)
{
    const FollowUp followup{.follow_date = QStringLiteral("1405/06/01"), .person = QStringLiteral("آقای راد"),
                            .result = QStringLiteral("پاسخ داد"), .next_follow_date = QStringLiteral("1405/06/08")};
    save_task(task(QStringLiteral("نامه تازه")));
    acknowledge();
    mark_task_done(1);
    acknowledge();
    save_followup(2, followup);
    acknowledge();
    update_task(3, {.title = QStringLiteral("کار ویرایش‌شده")});
    acknowledge();
    save_order({{3, 0}, {2, 0}, {4, 0}});
    acknowledge();
    restore_task(1);
    acknowledge();
    // Task 2 got a follow-up above, so this deletes a task that has one.
    delete_task(2);
    acknowledge();
    save_task(task(QStringLiteral("جلسه هفتگی"), QStringLiteral("یادداشت")));
    acknowledge();
    save_followup(3, followup);
    acknowledge();
    if (mark_task_done(4) != WriteResult::written)
        return fail(error, QStringLiteral("a write did not take"));
    acknowledge();
    return true;
}

bool exit_copy(QString *error)
{
    const BackupOutcome outcome = create_backup();
    // Recorded before the outcome is tested, so a failed copy is recorded too.
    record_exit_copy(outcome, false);
    if (!outcome.made())
        return fail(error, QStringLiteral("no exit copy: ") + outcome.detail);
    acknowledge();
    return true;
}

QString export_file(const QString &root, const QString &name) { return QDir(root).filePath(QStringLiteral("docs/") + name); }

// The workbook comes first and the report second: Promises::broken counts the steps in that order,
// and swapping them here alone would make it expect the wrong file.
bool exports(const QString &root, QString *error)
{
    if (tasks_workbook::write(export_file(root, QStringLiteral("tasks.xlsx")), {}).kind != report_saving::Outcome::Kind::written)
        return fail(error, QStringLiteral("the workbook was not written"));
    acknowledge();
    const report_queries::Report report =
        report_queries::read_report(report_queries::month_of(app_clock::today()), app_clock::today_string());
    if (report_pdf::write(export_file(root, QStringLiteral("report.pdf")), report, QStringLiteral("1405/06/01 14:05")).kind
        != report_saving::Outcome::Kind::written)
        return fail(error, QStringLiteral("the report was not written"));
    acknowledge();
    return true;
}

bool fresh_start(QString *error)
{
    const FreshStart fresh = start_fresh_database();
    if (!fresh.started)
        return fail(error, QStringLiteral("the fresh start failed: ") + fresh.detail);
    // For this scenario and the restore, check uses only the number of acknowledgements; it
    // compares the database by its bytes, not with this hash.
    acknowledge();
    return true;
}

bool restore(QString *error)
{
    if (!restore_newest_backup())
        return fail(error, QStringLiteral("the restore failed"));
    acknowledge();
    return true;
}

} // namespace

// The same words are compared in drive and in Promises::broken. A name that broken does not know
// would be replayed with no promise checked.
QStringList scenarios()
{
    return {QStringLiteral("store writes"), QStringLiteral("exit copy"), QStringLiteral("export"),
            QStringLiteral("fresh start"), QStringLiteral("restore")};
}

bool drive(const QString &scenario, const QString &root, const QString &snapshot, QString *error)
{
    // Set before anything is written, so dates taken from app_clock are the same in each run.
    app_clock::set_now(QDateTime(QDate(2026, 8, 23), QTime(14, 5, 9)));   // 1405/06/01 14:05:09
    try {
        create_database();
        make_tasks(4);
        if (scenario == QLatin1String("exit copy")) {
            // Thirty older copies, each a sound database, then a change since the last of them.
            ensure_backup_folder();
            for (int i = 1; i <= MAX_BACKUPS; ++i) {
                // The day is padded to two digits, 1 becoming 01, so the names sort by date.
                const QString copy = backup_path(QStringLiteral("database_1405-04-%1_09-00-00.db").arg(i, 2, 10, QLatin1Char('0')));
                copy_preserving(DB_FILE(), copy);
                // The times follow the names: day 30 gives 31 July 2026, still before the clock
                // set above.
                set_mtime(copy, copies_time.addDays(i));
            }
            save_task(task(QStringLiteral("پس از آخرین نسخه")));
            take_untold_exit_copy();
        } else if (scenario == QLatin1String("export")) {
            mark_task_done(2);
            QDir(root).mkpath(QStringLiteral("docs"));
            for (const QString &name : {QStringLiteral("tasks.xlsx"), QStringLiteral("report.pdf")}) {
                QFile old(export_file(root, name));
                old.open(QIODevice::WriteOnly);
                // 31 bytes forty times make 1240 bytes, more than two sectors, and unlike any
                // workbook or report, so check can tell the old file from a new or partial one.
                old.write(QByteArray("an older export the user keeps\n").repeated(40));
            }
        } else if (scenario == QLatin1String("fresh start")) {
            // Tasks a page each, the last page of the file overwritten: the rest still reads.
            for (int i = 0; i < 6; ++i) {
                TaskEdit long_task = task(QStringLiteral("بلند %1").arg(i));
                // 3000 letters of two UTF-8 bytes each are 6000 bytes, more than a page of 4096.
                long_task.description = QString(3000, u'ش');
                save_task(long_task);
            }
            QFile damaged(DB_FILE());
            // ReadWrite keeps the rest of the file; WriteOnly alone would empty it.
            damaged.open(QIODevice::ReadWrite);
            damaged.seek(damaged.size() - 4096);
            damaged.write(QByteArray(4096, 'Z'));
        } else if (scenario == QLatin1String("restore")) {
            // Two good copies, the newer with one more task, and a database damaged beyond reading.
            ensure_backup_folder();
            copy_preserving(DB_FILE(), backup_path(QStringLiteral("database_1405-05-01_09-00-00.db")));
            set_mtime(backup_path(QStringLiteral("database_1405-05-01_09-00-00.db")), copies_time);
            save_task(task(QStringLiteral("در نسخه تازه‌تر")));
            copy_preserving(DB_FILE(), backup_path(QStringLiteral("database_1405-05-20_09-00-00.db")));
            // 19 days after the older copy, as the names say, so name and file time agree on which
            // is newer.
            set_mtime(backup_path(QStringLiteral("database_1405-05-20_09-00-00.db")), copies_time.addDays(19));
            QFile damaged(DB_FILE());
            damaged.open(QIODevice::WriteOnly | QIODevice::Truncate);
            // 12288 bytes of one letter, without the header SQLite looks for, so no row can be
            // read from it.
            damaged.write(QByteArray(3 * 4096, 'Z'));
        }
    } catch (const DbError &db_error) {
        return fail(error, QStringLiteral("fixture: ") + db_error.text());
    }
    // Taken when the fixture's files are closed and complete.
    if (!copy_tree(root, snapshot))
        return fail(error, QStringLiteral("the snapshot could not be made"));

    mark("start");
    // Acknowledges the starting rows, so a state cut before the first tested write has a hash to
    // match. This is why the counts in check include the start.
    acknowledge();
    try {
        if (scenario == QLatin1String("store writes"))
            return store_writes(error);
        if (scenario == QLatin1String("exit copy"))
            return exit_copy(error);
        if (scenario == QLatin1String("export"))
            return exports(root, error);
        if (scenario == QLatin1String("fresh start"))
            return fresh_start(error);
        if (scenario == QLatin1String("restore"))
            return restore(error);
    } catch (const DbError &db_error) {
        return fail(error, db_error.text());
    }
    return fail(error, QStringLiteral("no such path: ") + scenario);
}

// The rows of both tables as one byte string, used for the marks and again by check on recovered
// files, so a change here changes both sides alike. A missing file, or one that cannot be read,
// gives an empty result.
QByteArray fingerprint(const QString &database_file)
{
    if (!QFile::exists(database_file))
        return {};
    try {
        Connection db(database_file, Connection::Mode::read_only);
        QByteArray rows;
        for (const QString &table : {QStringLiteral("tasks"), QStringLiteral("followups")}) {
            // Without the order SQLite may return the same rows in another sequence, and equal
            // databases would get different hashes.
            QSqlQuery query = db.exec(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(table));
            rows += table.toUtf8() + '\n';
            while (next_row(query)) {
                // A separator follows each value and each row, so the values "ab", "c" do not read
                // the same as "a", "bc".
                for (int i = 0; i < query.record().count(); ++i)
                    rows += query.value(i).toString().toUtf8() + '\x1f';
                rows += '\x1e';
            }
        }
        return rows;
    } catch (const DbError &) {
        return {};
    }
}

} // namespace power_cut
