#pragma once

#include <QString>

// Copies a file byte for byte over `to` (replacing one already there), keeping the source's
// modification time and permission bits. Returns false when the copy could not be made.
bool copy_preserving(const QString &from, const QString &to);

// Lets the file's owner read and write it, whatever bits it was copied with.
void make_owner_writable(const QString &file);
