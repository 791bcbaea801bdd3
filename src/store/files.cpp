#include "store/files.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

bool copy_preserving(const QString &from, const QString &to)
{
    const QFileInfo source(from);
    if (!source.isFile())
        return false;
    const QString partial = to + QStringLiteral(".partial");
    QFile::remove(partial);
    if (!QFile::copy(from, partial))
        return false;
    // The copy may carry a read-only source's bits; it must be writable while its time is set.
    make_owner_writable(partial);
    {
        QFile copy(partial);
        if (!copy.open(QIODevice::ReadWrite)
            || !copy.setFileTime(source.lastModified(), QFileDevice::FileModificationTime)) {
            copy.close();
            QFile::remove(partial);
            return false;
        }
    }
    QFile::setPermissions(partial, source.permissions());
    // Only a complete copy takes the final name.
    QFile::remove(to);
    if (!QFile::rename(partial, to)) {
        QFile::remove(partial);
        return false;
    }
    return true;
}

void make_owner_writable(const QString &file)
{
    QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
