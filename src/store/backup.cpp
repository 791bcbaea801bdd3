#include "store/backup.h"

#include "store/paths.h"
#include "store/clock.h"
#include "store/files.h"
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

void create_backup()
{
    if (!QFileInfo::exists(DB_FILE()))
        return;
    ensure_backup_folder();
    const QString name = QStringLiteral("database_") + now_stamp() + QStringLiteral(".db");
    // A failed copy (a full disk) must not cost an older copy its place.
    if (!copy_preserving(DB_FILE(), QDir(BACKUP_FOLDER()).filePath(name)))
        return;
    clean_old_backups();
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

bool restore_newest_backup()
{
    const QString backup = newest_backup();
    if (backup.isEmpty())
        return false;
    const QString damaged = DB_FILE() + QStringLiteral(".damaged-") + now_stamp();
    const bool had_file = QFileInfo::exists(DB_FILE());
    if (had_file && !QFile::rename(DB_FILE(), damaged))
        return false;
    const QStringList journal_suffixes = {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};
    QStringList moved_journals;
    for (const QString &suffix : journal_suffixes) {
        if (QFileInfo::exists(DB_FILE() + suffix) && QFile::rename(DB_FILE() + suffix, damaged + suffix))
            moved_journals << suffix;
    }
    if (!copy_preserving(backup, DB_FILE())) {
        // Put the user's file back where it was, so that a failed restore is not followed by a
        // start on a freshly seeded, empty database.
        if (had_file)
            QFile::rename(damaged, DB_FILE());
        for (const QString &suffix : moved_journals)
            QFile::rename(damaged + suffix, DB_FILE() + suffix);
        return false;
    }
    make_owner_writable(DB_FILE());
    return true;
}
