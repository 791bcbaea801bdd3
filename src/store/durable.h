#pragma once

#include <QByteArray>
#include <QString>

class QFileDevice;

// Writing a file whole and durably: after a power cut the file is either the old one or the
// whole new one, and a name that was reported as written stays written. A file's bytes reach
// the disk only with its own sync, and a rename, link or unlink only with its folder's sync, so
// every file the program replaces goes: temporary beside it, write, sync, rename, sync folder.
//
// Each returns false when a step fails, with the system's reason in *error when given.

// Syncs the file's bytes to the disk (fsync; FlushFileBuffers on Windows).
bool sync_file(const QString &path, QString *error = nullptr);

// The same for a file open for writing (its buffer is flushed first), which a read-only file
// needs on Windows, where only a handle that may write can be flushed.
bool sync_open_file(QFileDevice &file, QString *error = nullptr);

// Syncs the folder's entries, so the renames, links and unlinks made in it hold after a power
// cut (fsync of the directory). Windows keeps a rename with the file system's own journal: there
// it returns true.
bool sync_folder(const QString &folder, QString *error = nullptr);

// Syncs `temporary`, renames it over `target` in one step (a file already there is replaced),
// then syncs the target's folder. When the rename fails, `temporary` stays where it was; when
// only the folder's sync fails, the rename has been made.
bool replace_durably(const QString &temporary, const QString &target, QString *error = nullptr);

// As replace_durably, for a temporary already synced: rename over `target`, sync the folder.
bool replace_synced(const QString &temporary, const QString &target, QString *error = nullptr);

// Gives `file` a second name, `kept`, by a hard link, or by a synced copy where the file system
// has no links; then syncs the folder. The file itself is not touched, so at no moment is it
// gone from its own name. Never replaces anything: false when `kept` exists already.
bool link_or_copy(const QString &file, const QString &kept, QString *error = nullptr);

// Writes `bytes` as the whole of `path`: into a new temporary file beside it, synced, renamed
// over `path`, folder synced. On failure `path` is untouched and the temporary is removed.
bool write_file_whole(const QString &path, const QByteArray &bytes, QString *error = nullptr);
