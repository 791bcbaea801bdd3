#pragma once

#include <QString>
#include <QStringList>

// Copies a file byte for byte over `to` (replacing one already there), keeping the source's
// modification time and permission bits. Written whole and durably: after a power cut `to` is
// the old file or the whole copy. Returns false when the copy could not be made; the
// system's reason is then in *error when given.
bool copy_preserving(const QString &from, const QString &to, QString *error = nullptr);

// DB_FILE itself or, when DB_FILE is a symbolic link, the file it points to: what replaces the
// database goes there, so that the link stays as the user made it.
QString database_file_itself();

// Renames the symbolic link DB_FILE (the link itself, never what it points to) to
// database.db.link-<Jalali now as %Y-%m-%d_%H-%M-%S>, so that a new database can be made in its
// place. Returns the new name, or an empty string when it could not be renamed.
QString keep_link_aside();

// Whether two files hold the same bytes (false when either cannot be read).
bool hold_same_bytes(const QString &a, const QString &b);

// Lets the file's owner read and write it, whatever bits it was copied with.
void make_owner_writable(const QString &file);

// Moves a database file to a new name together with its journal files (-journal, -wal, -shm),
// so that they are never replayed into whatever takes its place. All or nothing: when a part
// cannot be moved, what was moved goes back and false is returned.
bool move_database_file(const QString &from, const QString &to);

// The endings of a database's journal files: "-journal", "-wal", "-shm".
const QStringList &database_journal_suffixes();

// The program's clock now, as the Jalali "%Y-%m-%d_%H-%M-%S" that names the backups and the files
// kept aside under a new name.
QString file_stamp_now();
