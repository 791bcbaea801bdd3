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

// Fills BACKUP_FOLDER with `count` earlier copies of DB_FILE as it stands now, each its full size
// and an hour older than the one after it, as the folder of a long-used install holds them. The
// newest ones, as many as `budget_bytes` of disk allow (at least one), are copies of their own;
// the older ones are hard links to the oldest of those (one age, ordered by name), so that a
// large database's thirty copies do not fill the disk.
void lay_out_old_backups(int count, qint64 budget_bytes);
// Three gigabytes of copies at most.
inline constexpr qint64 old_copies_budget = qint64(3) << 30;

// Removes every file of BACKUP_FOLDER: at a large size, gigabytes.
void remove_copies();
