#pragma once

#include <QDate>
#include <QString>

// Lays out DB_FILE (through the program's own schema step, so it has the program's indexes)
// with `tasks` realistic tasks: mixed types, Persian titles, people and descriptions, Jalali
// dates over the two years before `today` and a few weeks after it, nearly all old work done and
// most of the last month open, and follow-ups for about a third. The same count always gives
// the same rows.
void lay_out_database(int tasks, const QDate &today);

// A word that about one task in a thousand has in its description.
extern const QString rare_word;

// Fills BACKUP_FOLDER with `count` small old copies, as a folder of a long-used install holds.
void lay_out_old_backups(int count);
