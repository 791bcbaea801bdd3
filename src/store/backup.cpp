#include "store/backup.h"

#include "store/paths.h"
#include "store/clock.h"
#include "store/connection.h"
#include "store/files.h"
#include "store/integrity.h"
#include "store/jalali.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>

namespace {

QString now_stamp()
{
    return JalaliDateTime::from_local(app_clock::now()).format(QStringLiteral("%Y-%m-%d_%H-%M-%S"));
}

// The folder's ".db" entries in listing order, then ranked oldest first.
QFileInfoList backups_oldest_first()
{
    const QDir folder(BACKUP_FOLDER());
    if (!folder.exists())
        return {};
    QFileInfoList copies;
    const QFileInfoList entries =
        folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        if (entry.fileName().endsWith(QLatin1String(".db"), Qt::CaseSensitive))
            copies << entry;
    }
    std::stable_sort(copies.begin(), copies.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return a.lastModified() < b.lastModified();
    });
    return copies;
}

} // namespace

BackupOutcome create_backup()
{
    using Result = BackupOutcome::Result;
    if (!QFileInfo::exists(DB_FILE()))
        return {Result::no_database, {}};
    try {
        Connection db;
        // The first read takes the shared lock, which the transaction keeps until the connection
        // closes: no other connection can commit, or spill a half-done write into the file,
        // while it is held. A writer that holds the file longer than the busy wait means no copy.
        db.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        const IntegrityReport check = check_integrity(db);
        if (check.state == Integrity::in_use)
            return {Result::in_use, check.detail};
        if (check.state != Integrity::sound)
            return {Result::damaged, check.detail};

        ensure_backup_folder();
        const QString name = QStringLiteral("database_") + now_stamp() + QStringLiteral(".db");
        QString reason;
        // A failed copy (a full disk) must not cost an older copy its place.
        if (!copy_preserving(DB_FILE(), QDir(BACKUP_FOLDER()).filePath(name), &reason))
            return {Result::failed, reason};
    } catch (const DbError &error) {
        if (error.kind() == DbError::Kind::in_use)
            return {Result::in_use, error.text()};
        if (error.kind() == DbError::Kind::damaged)
            return {Result::damaged, error.text()};
        return {Result::failed, error.text()};
    }
    clean_old_backups();
    return {};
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
    if (backup.isEmpty())
        return false;
    const QString damaged = DB_FILE() + QStringLiteral(".damaged-") + now_stamp();
    const bool had_file = QFileInfo::exists(DB_FILE());
    if (had_file && !move_database_file(DB_FILE(), damaged))
        return false;
    if (!copy_preserving(backup, DB_FILE())) {
        // Put the user's file back where it was, so that a failed restore is not followed by a
        // start on a freshly seeded, empty database.
        if (had_file)
            move_database_file(damaged, DB_FILE());
        return false;
    }
    make_owner_writable(DB_FILE());
    return true;
}
