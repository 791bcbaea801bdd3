#pragma once

#include <QString>

// Small facts of the program kept in the data file's app_state table, which the schema step
// creates, so that they follow the data folder and not the computer. No window shows them, so
// their writes send no change notice.

// The day (a Jalali date string) the daily digest was last shown for, or empty when never.
// Throws DbError.
QString digest_shown_on();

// Records that the digest is shown for `day`, unless it already was: true when this call recorded
// it, false when the file already held that day (another start of the same day). Reading and
// writing are one write transaction, so two running copies cannot both claim a day. Throws
// DbError.
bool claim_digest_day(const QString &day);

// A small fact of the program's own kept under `key` (the last folder an export went to, the
// desktop widget's place), or empty when none is kept. Throws DbError.
QString state_value(const QString &key);

// Keeps `value` under `key`, replacing what was kept. Throws DbError.
void set_state_value(const QString &key, const QString &value);
