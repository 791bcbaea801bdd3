#pragma once

#include <QString>
#include <QStringList>

// Copies a file byte for byte over `to` (replacing one already there), keeping the source's
// modification time and permission bits. Written whole and durably: after a power cut `to` is
// the old file or the whole copy. Returns false when the copy could not be made; the
// system's reason is then in *error when given.
bool copy_preserving(const QString &from, const QString &to, QString *error = nullptr);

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
