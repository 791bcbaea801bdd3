#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The one door through which typed dates and times enter the store. Every date is stored as
// "YYYY/MM/DD" and every event time as "HH:MM", in ASCII digits, because the day rules compare
// them as text; anything else would be due on no day.

// Typed text to the stored date: trimmed, Persian and Arabic-Indic digits read as ASCII, "/" or
// "-" between a four-digit year, a month and a day (with or without their leading zeros, the
// same separator twice). Empty text stays empty; no value when the text is not a real Jalali day.
std::optional<QString> canonical_date(const QString &typed);

// Whether a stored date ("YYYY/MM/DD", as canonical_date gives it) is one a user of this program
// means: canonical_date takes any real Jalali day, so a Gregorian date typed by habit
// ("2026/12/20") would be stored as a day six centuries ahead and never come due. The forms
// refuse a year outside 1300 to 1499; a year of 1900 to 2100 looks Gregorian. Stored data is
// never rewritten for this. An empty date is plausible.
enum class DatePlausibility { plausible, looks_gregorian, out_of_range };
DatePlausibility date_plausibility(const QString &stored_date);
inline constexpr int first_plausible_year = 1300;
inline constexpr int last_plausible_year = 1499;

// Typed text to the stored event time: "H:MM" or "HH:MM" in any of those digits, 00:00 to 23:59,
// becomes "HH:MM". Minutes always take two digits ("9:5" is refused, it could mean 9:05 or 9:50).
// Empty text stays empty; no value for anything else.
std::optional<QString> canonical_time(const QString &typed);

// Rewrites, in one transaction, every stored date and time column of both tables whose text is
// a real date or time in another writing into its canonical form; text that is neither (free
// text, impossible days) is left exactly as it is. Runs once per file: the file records that it
// was rewritten (in its user_version), and later calls do nothing. Throws DbError.
void canonicalize_stored_dates();
// The same rewrite on another file (a new database built under a temporary name).
void canonicalize_stored_dates(const QString &file);

// Triggers, plain SQL that any program writing the file runs, note the tasks and follow-ups
// written with a date or time that is not in the stored shape (in task_dates_noted and
// followup_dates_noted). The statements that add what of this a file lacks, given its columns;
// empty when nothing lacks.
class Connection;
QStringList date_notes_missing_schema(Connection &db);

// Brings the dates and times of noted rows into the stored form by the rewrite's rule, in `db`'s
// write transaction, at most `limit` rows (tasks first, lowest ids first); what cannot be read as
// a date or time stays as it is. The rows looked at are no longer noted. Returns how many were
// looked at. Throws DbError.
int canonicalize_noted_dates(Connection &db, int limit);
// Whether any row is noted so. Throws DbError.
bool dates_noted(Connection &db);

// The user_version of a file whose stored dates are known to be canonical: rewritten once, or
// created empty by the schema step, after which every date enters through canonical_date.
inline constexpr qint64 dates_rewritten_version = 1;
