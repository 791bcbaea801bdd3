/*
 * Copies, moves, compares and names the database file and the files kept beside it.
 * copy_preserving completes its copy under a ".partial" name before replace_synced gives it the
 * final one, and move_database_file undoes its renames when one fails. file_stamp_now supplies the
 * time in the name keep_link_aside gives the link.
 */
#include "store/files.h"

#include "store/clock.h"
#include "store/durable.h"
#include "store/jalali.h"
#include "store/paths.h"

#include <QDateTime>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {
const QStringList journal_suffixes = {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};

bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}
} // namespace

bool copy_preserving(const QString &from, const QString &to, QString *error)
{
    const QFileInfo source(from);
    if (!source.isFile())
        return fail(error, QStringLiteral("فایل پیدا نشد: ") + from);
    const QString partial = to + QStringLiteral(".partial");
    // QFile::copy does not write over an existing file, so a partial left by an interrupted copy
    // would block this one.
    QFile::remove(partial);
    {
        QFile original(from);
        if (!original.copy(partial))
            return fail(error, original.errorString());
    }
    // The copy may carry a read-only source's bits; it must be writable while its time is set.
    make_owner_writable(partial);
    {
        QFile copy(partial);
        QString reason;
        // ReadWrite keeps the copied bytes, where WriteOnly alone would truncate them. The sync
        // comes after the time is set.
        if (!copy.open(QIODevice::ReadWrite)
            || !copy.setFileTime(source.lastModified(), QFileDevice::FileModificationTime)
            || !sync_open_file(copy, &reason)) {
            // Only sync_open_file fills the reason; after a failed open or setFileTime it is empty
            // and the file's own error is used.
            if (reason.isEmpty())
                reason = copy.errorString();
            copy.close();
            QFile::remove(partial);
            return fail(error, reason);
        }
    }
    // Set last, since a read-only source's bits would have barred the open above.
    QFile::setPermissions(partial, source.permissions());
    // Only a complete copy, its bytes on the disk, takes the final name, in one step that
    // replaces a file there; the folder is synced after it.
    QString reason;
    if (!replace_synced(partial, to, &reason)) {
        if (QFileInfo::exists(partial))
            QFile::remove(partial);
        return fail(error, reason);
    }
    return true;
}

void make_owner_writable(const QString &file)
{
    QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool move_database_file(const QString &from, const QString &to)
{
    if (QFileInfo::exists(to) || !QFile::rename(from, to))
        return false;
    QStringList moved;
    for (const QString &suffix : journal_suffixes) {
        if (!QFileInfo::exists(from + suffix))
            continue;
        // If "-journal" has moved and "-wal" cannot, "-journal" goes back first and then the
        // database file.
        if (!QFile::rename(from + suffix, to + suffix)) {
            for (const QString &back : moved)
                QFile::rename(to + back, from + back);
            QFile::rename(to, from);
            return false;
        }
        moved << suffix;
    }
    return true;
}

const QStringList &database_journal_suffixes() { return journal_suffixes; }

QString file_stamp_now()
{
    // The stamp counts whole seconds, so two calls within one second give the same name; a caller
    // must check whether it is taken.
    return JalaliDateTime::from_local(app_clock::now()).format(QStringLiteral("%Y-%m-%d_%H-%M-%S"));
}

bool hold_same_bytes(const QString &a, const QString &b)
{
    QFile first(a);
    QFile second(b);
    if (first.size() != second.size() || !first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly))
        return false;
    // Pieces of 1 MiB (1048576 bytes) keep a large file out of memory.
    constexpr qint64 chunk = 1 << 20;
    while (!first.atEnd()) {
        const QByteArray left = first.read(chunk);
        // An empty read before the end means a read error and counts as a difference. Two empty
        // files skip the loop and are equal.
        if (left.isEmpty() || left != second.read(chunk))
            return false;
    }
    return second.atEnd();
}

QString database_file_itself()
{
    const QFileInfo info(DB_FILE());
    if (!info.isSymLink())
        return info.absoluteFilePath();
    // The canonical path is empty when the link's target does not exist; the link's own path is
    // returned then.
    const QString target = info.canonicalFilePath();
    return target.isEmpty() ? info.absoluteFilePath() : target;
}

QString keep_link_aside()
{
    const QString kept = DB_FILE() + QStringLiteral(".link-") + file_stamp_now();
    if (!QFileInfo(DB_FILE()).isSymLink() || QFileInfo(kept).isSymLink() || QFileInfo::exists(kept)
        || !QDir().rename(DB_FILE(), kept))
        return {};
    return kept;
}
