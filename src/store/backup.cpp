#include "store/backup.h"

#include "store/paths.h"
#include "store/clock.h"
#include "store/connection.h"
#include "store/durable.h"
#include "store/files.h"
#include "store/integrity.h"
#include "store/jalali.h"
#include "store/task_search.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QStringList>
#include <QThread>
#include <algorithm>

namespace {

// The program's own copies in the folder, oldest first: by modification time, which each copy
// takes from the database, then by name, which is the time of the copy.
QFileInfoList backups_oldest_first()
{
    const QDir folder(BACKUP_FOLDER());
    if (!folder.exists())
        return {};
    QFileInfoList copies;
    const QFileInfoList entries =
        folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (is_backup_name(entry.fileName()))
            copies << entry;
    }
    std::stable_sort(copies.begin(), copies.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return a.lastModified() < b.lastModified();
    });
    return copies;
}

// The copy made last, by the time in its name; empty when there is none.
QString last_made_copy()
{
    const QDir folder(BACKUP_FOLDER());
    QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    names.removeIf([](const QString &name) { return !is_backup_name(name); });
    return names.isEmpty() ? QString() : folder.filePath(names.last());
}

// Why a copy could not be written, as far as the folder and its disk tell.
BackupOutcome::Result write_failure(qint64 needed)
{
    QString folder = BACKUP_FOLDER();
    if (!QFileInfo(folder).isDir())
        folder = APP_DATA_PATH();
    const QStorageInfo disk(folder);
    if (disk.isValid() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < needed)
        return BackupOutcome::Result::no_space;
    const QFileInfo place(folder);
    if ((disk.isValid() && disk.isReadOnly()) || (place.isDir() && !place.isWritable()))
        return BackupOutcome::Result::read_only;
    return BackupOutcome::Result::failed;
}

// One try at the copy.
BackupOutcome copy_once()
{
    using Result = BackupOutcome::Result;
    try {
        Connection db;
        // The first read takes the shared lock, which the transaction keeps until the connection
        // closes: no other connection can commit, or spill a half-done write into the file,
        // while it is held.
        db.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        const IntegrityReport check = check_integrity(db);
        if (check.state == Integrity::in_use)
            return {Result::in_use, check.detail};
        if (check.state != Integrity::sound)
            return {Result::damaged, check.detail};

        ensure_backup_folder();
        // An exit without a change since the last copy would only push an older, different
        // state out of the thirty.
        const QString last = last_made_copy();
        if (!last.isEmpty() && hold_same_bytes(DB_FILE(), last))
            return {Result::unchanged, {}};
        const QString name = QStringLiteral("database_") + file_stamp_now() + QStringLiteral(".db");
        QString reason;
        // A failed copy (a full disk) must not cost an older copy its place.
        if (!copy_preserving(DB_FILE(), QDir(BACKUP_FOLDER()).filePath(name), &reason))
            return {write_failure(QFileInfo(DB_FILE()).size()), reason};
    } catch (const DbError &error) {
        if (error.kind() == DbError::Kind::in_use)
            return {Result::in_use, error.text()};
        if (error.kind() == DbError::Kind::damaged)
            return {Result::damaged, error.text()};
        return {Result::failed, error.text()};
    }
    return {};
}

} // namespace

bool is_backup_name(const QString &file_name)
{
    static const QRegularExpression own_name(
        QStringLiteral("^database_[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}-[0-9]{2}-[0-9]{2}\\.db$"));
    return own_name.match(file_name).hasMatch();
}

BackupOutcome create_backup(std::chrono::milliseconds lock_wait)
{
    if (!QFileInfo::exists(DB_FILE()))
        return {BackupOutcome::Result::no_database, {}};
    QElapsedTimer waited;
    waited.start();
    BackupOutcome outcome = copy_once();
    // A long write of another program: the copy waits for its end while the exit can wait.
    while (outcome.result == BackupOutcome::Result::in_use && waited.elapsed() < lock_wait.count()) {
        QThread::msleep(100);
        outcome = copy_once();
    }
    if (outcome.made())
        clean_old_backups();
    return outcome;
}

void clean_old_backups()
{
    QFileInfoList copies = backups_oldest_first();
    for (qsizetype i = 0; copies.size() - i > MAX_BACKUPS; ++i) {
        if (!QFile::remove(copies.at(i).absoluteFilePath()))
            return;
    }
}

QString newest_backup()
{
    const QFileInfoList copies = backups_oldest_first();
    return copies.isEmpty() ? QString() : copies.last().absoluteFilePath();
}

QString newest_good_backup()
{
    const QFileInfoList copies = backups_oldest_first();
    for (auto copy = copies.crbegin(); copy != copies.crend(); ++copy) {
        const QString file = copy->absoluteFilePath();
        if (check_file_integrity(file, true).state == Integrity::sound)
            return file;
    }
    return {};
}

bool restore_newest_backup()
{
    const QString backup = newest_good_backup();
    return !backup.isEmpty() && restore_backup(backup, QStringLiteral("damaged"));
}

bool restore_backup(const QString &backup, const QString &kept_as, QString *kept_file, QString *error)
{
    // No batch of the search's folding is under way on the file this puts aside.
    const QMutexLocker hold(&task_search::background_fold_lock());
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    // Behind a symbolic link the file it points to is the database: it is kept and replaced
    // beside itself, and the link stays as the user made it. A link to a place that is not there
    // now (a share not mounted) is left alone: a file made there would go into the bare mount
    // point, and one put in the link's place would cost the user the link.
    const QFileInfo database(DB_FILE());
    if (database.isSymLink() && !database.exists())
        return fail(DB_FILE() + QStringLiteral(": a symbolic link to ") + database.symLinkTarget()
                    + QStringLiteral(", which is not there"));
    const QString real = database_file_itself();
    // The copy is made whole and synced under a name of its own first, so that the database's
    // name is never without a file: the damaged file keeps it until one rename puts the copy there.
    const QString incoming = restoring_file();
    QString reason;
    if (!copy_preserving(backup, incoming, &reason))
        return fail(reason);
    make_owner_writable(incoming);
    const QString damaged = real + QLatin1Char('.') + kept_as + QLatin1Char('-') + file_stamp_now();
    const bool had_file = QFileInfo::exists(real);
    if (had_file && !link_or_copy(real, damaged, &reason)) {
        QFile::remove(incoming);
        return fail(reason);
    }
    // The damaged file's journals go with its kept name: beside the restored copy they would be
    // replayed into it.
    QStringList moved;
    bool placed = true;
    for (const QString &suffix : database_journal_suffixes()) {
        if (!QFileInfo::exists(real + suffix))
            continue;
        if (QFileInfo::exists(damaged + suffix)) {
            reason = damaged + suffix + QStringLiteral(": the name is taken");
            placed = false;
            break;
        }
        if (!replace_synced(real + suffix, damaged + suffix, &reason)) {
            placed = false;
            break;
        }
        moved << suffix;
    }
    if (placed)
        placed = replace_synced(incoming, real, &reason);
    if (!placed) {
        // The damaged file never left its name; its journals come back to it.
        for (const QString &suffix : moved)
            replace_synced(damaged + suffix, real + suffix);
        if (had_file)
            QFile::remove(damaged);
        QFile::remove(incoming);
        return fail(reason);
    }
    if (kept_file && had_file)
        *kept_file = damaged;
    return true;
}

QString restoring_file() { return database_file_itself() + QStringLiteral(".restoring"); }

QStringList files_kept_beside_database()
{
    const QFileInfo database(DB_FILE());
    const QString name = database.fileName();
    const QDir folder = database.absoluteDir();
    QStringList found;
    // Every name the program keeps a file under, and the restore's copy.
    QStringList patterns{QFileInfo(restoring_file()).fileName()};
    for (const char *kept_as : {"damaged", "replaced", "before-restore", "link"})
        patterns << name + QLatin1Char('.') + QLatin1String(kept_as) + QStringLiteral("-*");
    const QStringList entries = folder.entryList(patterns, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &entry : entries) {
        // A kept file's journals go with it; they are not files of their own.
        const bool journal = std::any_of(database_journal_suffixes().cbegin(), database_journal_suffixes().cend(),
                                         [&entry](const QString &suffix) { return entry.endsWith(suffix); });
        if (!journal)
            found << folder.filePath(entry);
    }
    return found;
}

namespace {

// The record is written over itself at this one size, so that writing it needs no new room on
// the disk once it exists.
constexpr qint64 record_size = 2048;

const QList<std::pair<BackupOutcome::Result, QLatin1String>> result_names = {
    {BackupOutcome::Result::made, QLatin1String("made")},
    {BackupOutcome::Result::unchanged, QLatin1String("unchanged")},
    {BackupOutcome::Result::no_database, QLatin1String("no_database")},
    {BackupOutcome::Result::damaged, QLatin1String("damaged")},
    {BackupOutcome::Result::in_use, QLatin1String("in_use")},
    {BackupOutcome::Result::no_space, QLatin1String("no_space")},
    {BackupOutcome::Result::read_only, QLatin1String("read_only")},
    {BackupOutcome::Result::failed, QLatin1String("failed")},
};

QByteArray record_bytes(const ExitCopyRecord &record)
{
    QLatin1String result_name("failed");
    for (const auto &[result, name] : result_names) {
        if (result == record.outcome.result)
            result_name = name;
    }
    const QByteArray head = QByteArray("result=") + result_name.data() + "\ntold=" + (record.told ? "1" : "0")
        + "\nwhen=" + record.when.toUtf8() + "\ndetail=";
    // The system's text on one line, cut to what the record holds.
    QString detail = record.outcome.detail.simplified();
    QByteArray bytes = head + detail.toUtf8() + '\n';
    while (bytes.size() > record_size && !detail.isEmpty()) {
        detail.chop(qMax<qsizetype>(1, (bytes.size() - record_size) / 4));
        bytes = head + detail.toUtf8() + '\n';
    }
    bytes.append(QByteArray(record_size - bytes.size(), ' '));
    return bytes;
}

std::optional<ExitCopyRecord> read_record()
{
    QFile file(exit_copy_record_file());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    ExitCopyRecord record;
    bool known = false;
    for (const QByteArray &line : file.read(record_size).split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray key = line.left(equals);
        const QString value = QString::fromUtf8(line.mid(equals + 1)).trimmed();
        if (key == "result") {
            for (const auto &[result, name] : result_names) {
                if (value == name) {
                    record.outcome.result = result;
                    known = true;
                }
            }
        } else if (key == "told") {
            record.told = value == QLatin1String("1");
        } else if (key == "when") {
            record.when = value;
        } else if (key == "detail") {
            record.outcome.detail = value;
        }
    }
    if (!known)
        return std::nullopt;
    return record;
}

void write_record(const ExitCopyRecord &record)
{
    QFile file(exit_copy_record_file());
    // Over the old record, never truncated first: the bytes it needs are already the file's.
    if (!file.open(QIODevice::ReadWrite))
        return;
    if (file.size() != record_size)
        file.resize(record_size);
    file.write(record_bytes(record));
    sync_open_file(file);
}

} // namespace

QString exit_copy_record_file() { return QDir(APP_DATA_PATH()).filePath(QStringLiteral("last_exit_copy.txt")); }

void record_exit_copy(const BackupOutcome &outcome, bool told)
{
    const QString when = JalaliDateTime::from_local(app_clock::now()).format(QStringLiteral("%Y/%m/%d %H:%M"));
    write_record({outcome, when, told});
}

std::optional<ExitCopyRecord> take_untold_exit_copy()
{
    std::optional<ExitCopyRecord> record = read_record();
    if (!record) {
        // Nothing recorded yet: the file takes its place now, while the disk has room.
        if (!QFileInfo::exists(exit_copy_record_file()))
            write_record({BackupOutcome{}, QString(), true});
        return std::nullopt;
    }
    if (record->told || record->outcome.made())
        return std::nullopt;
    ExitCopyRecord told = *record;
    told.told = true;
    write_record(told);
    return record;
}
