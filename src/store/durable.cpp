/*
 * Puts a file's bytes and its name on the disk through the system's own calls, with a Windows and
 * a POSIX branch. write_file_whole fills and syncs a temporary through its open handle and passes
 * it to replace_synced; replace_durably syncs by path first and then goes the same way.
 * replace_synced and link_or_copy change a name and only then call sync_folder, since a sync made
 * before the change would not cover it. No state is shared between calls: a failure travels up as
 * false with its reason text.
 */
#include "store/durable.h"

#include "store/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// The result is false in every case, so a caller can store the reason and leave in one statement.
bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

#ifdef Q_OS_WIN

std::wstring native(const QString &path) { return QDir::toNativeSeparators(path).toStdWString(); }

QString system_text(DWORD code)
{
    // With ALLOCATE_BUFFER the system allocates the text and stores its address through the
    // pointer passed, hence the cast; the buffer must go back through LocalFree. A code without a
    // text leaves the pointer null and is shown by number, as in "error 5".
    wchar_t *text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    const QString reason = text ? QString::fromWCharArray(text).trimmed() : QStringLiteral("error %1").arg(code);
    if (text)
        LocalFree(text);
    return reason;
}

#else

QByteArray native(const QString &path) { return QFile::encodeName(path); }

QString system_text(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// fsync, again when a signal cut it short.
bool sync_descriptor(int descriptor)
{
    while (::fsync(descriptor) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

#endif

} // namespace

bool sync_file(const QString &path, QString *error)
{
#ifdef Q_OS_WIN
    // Flushing needs a handle with write access.
    const HANDLE file = CreateFileW(native(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return fail(error, path + QStringLiteral(": ") + system_text(GetLastError()));
    const bool flushed = FlushFileBuffers(file);
    // Read before CloseHandle, which may overwrite the thread's last error.
    const DWORD code = GetLastError();
    CloseHandle(file);
    if (!flushed)
        return fail(error, path + QStringLiteral(": ") + system_text(code));
    return true;
#else
    // fsync needs no write access, so a read-only descriptor will do. O_CLOEXEC keeps it from
    // leaking into a program started meanwhile.
    const int descriptor = ::open(native(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return fail(error, path + QStringLiteral(": ") + system_text(errno));
    const bool synced = sync_descriptor(descriptor);
    // Saved before close, which may set errno itself; the value counts only when the sync failed.
    const int code = errno;
    ::close(descriptor);
    if (!synced)
        return fail(error, path + QStringLiteral(": ") + system_text(code));
    return true;
#endif
}

bool sync_open_file(QFileDevice &file, QString *error)
{
    // The system's sync covers only bytes the system has been given, so whatever still sits in
    // Qt's buffer would be missed without this.
    if (!file.flush())
        return fail(error, file.fileName() + QStringLiteral(": ") + file.errorString());
#ifdef Q_OS_WIN
    // The handle still belongs to the open file and must not be closed here.
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    if (handle == INVALID_HANDLE_VALUE || !FlushFileBuffers(handle))
        return fail(error, file.fileName() + QStringLiteral(": ") + system_text(GetLastError()));
#else
    if (!sync_descriptor(file.handle()))
        return fail(error, file.fileName() + QStringLiteral(": ") + system_text(errno));
#endif
    return true;
}

bool sync_folder(const QString &folder, QString *error)
{
#ifdef Q_OS_WIN
    Q_UNUSED(folder);
    Q_UNUSED(error);
    return true;
#else
    // O_DIRECTORY makes the open fail when the path names something other than a folder.
    const int descriptor = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return fail(error, folder + QStringLiteral(": ") + system_text(errno));
    const bool synced = sync_descriptor(descriptor);
    const int code = errno;
    ::close(descriptor);
    // A file system that cannot sync a folder says EINVAL; its renames are as durable as it makes them.
    if (!synced && code != EINVAL)
        return fail(error, folder + QStringLiteral(": ") + system_text(code));
    return true;
#endif
}

bool replace_durably(const QString &temporary, const QString &target, QString *error)
{
    // A failed sync stops here, before the rename, so `target` keeps its old content.
    return sync_file(temporary, error) && replace_synced(temporary, target, error);
}

bool replace_synced(const QString &temporary, const QString &target, QString *error)
{
#ifdef Q_OS_WIN
    // WRITE_THROUGH holds the call back until the move is on the disk, which matters because
    // sync_folder does nothing on this platform.
    if (!MoveFileExW(native(temporary).c_str(), native(target).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return fail(error, target + QStringLiteral(": ") + system_text(GetLastError()));
#else
    // rename works only within one file system, so `temporary` has to lie on the target's; beside
    // it is the simple way.
    if (::rename(native(temporary).constData(), native(target).constData()) != 0)
        return fail(error, target + QStringLiteral(": ") + system_text(errno));
#endif
    // Going through the absolute path gives a bare file name a folder too: the current one.
    return sync_folder(QFileInfo(target).absolutePath(), error);
}

bool link_or_copy(const QString &file, const QString &kept, QString *error)
{
    // exists follows links and says false for one whose target is gone, so a dangling link needs
    // its own test. The copy further down replaces what it finds at its destination, so a taken
    // name has to be refused before it.
    if (QFileInfo::exists(kept) || QFileInfo(kept).isSymLink())
        return fail(error, kept + QStringLiteral(": the name is taken"));
#ifdef Q_OS_WIN
    const bool linked = CreateHardLinkW(native(kept).c_str(), native(file).c_str(), nullptr);
#else
    const bool linked = ::link(native(file).constData(), native(kept).constData()) == 0;
#endif
    // Whatever made the link fail leads to the copy, so the reason reported in the end is the
    // copy's and not the link's.
    if (!linked) {
        // A file system without hard links (FAT, some network shares): a copy keeps the bytes.
        QString reason;
        if (!copy_preserving(file, kept, &reason))
            return fail(error, reason);
        // copy_preserving has synced the folder already, through replace_synced.
        return true;
    }
    return sync_folder(QFileInfo(kept).absolutePath(), error);
}

bool write_file_whole(const QString &path, const QByteArray &bytes, QString *error)
{
    const QFileInfo info(path);
    const QDir folder(info.absolutePath());
    QString temporary;
    QFile file;
    // A name of its own beside the target, made here (NewOnly), so it is never someone else's file.
    for (int attempt = 0; attempt < 8 && temporary.isEmpty(); ++attempt) {
        // For "notes.txt" and the random number 0x1f the name is ".notes.txt.0000001f.tmp".
        const QString candidate = folder.filePath(QStringLiteral(".%1.%2.tmp").arg(info.fileName())
                                                      .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        file.setFileName(candidate);
        // A failed open with the name present is a clash and gets another number, up to eight
        // tries. With the name absent the folder itself refuses the file, and another name would
        // not help.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            temporary = candidate;
        else if (!QFileInfo::exists(candidate))
            return fail(error, candidate + QStringLiteral(": ") + file.errorString());
    }
    if (temporary.isEmpty())
        return fail(error, path + QStringLiteral(": no free temporary name"));
    QString failure;
    // A short write counts as a failure. The error text is taken before close, which may clear it.
    bool written = file.write(bytes) == bytes.size();
    if (!written)
        failure = temporary + QStringLiteral(": ") + file.errorString();
    else
        written = sync_open_file(file, &failure);
    // Closed before the rename or removal, since Windows refuses both while QFile holds the file
    // open.
    file.close();
    if (!written) {
        QFile::remove(temporary);
        return fail(error, failure);
    }
    if (!replace_synced(temporary, path, &failure)) {
        // The temporary is still there only when the rename itself failed; after a failed folder
        // sync it has already become `path`.
        if (QFileInfo::exists(temporary))
            QFile::remove(temporary);
        return fail(error, failure);
    }
    return true;
}
