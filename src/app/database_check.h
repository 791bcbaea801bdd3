#pragma once

class QMessageBox;
class QWidget;

// The first three steps of start-up: fix the data folder, seed the database when needed and run
// the schema step. A database file that cannot be opened or queried (damaged, or locked by
// another running copy) is never replaced: a warning offers to test again, to put the newest
// backup in its place (only for an unreadable file, and only when a backup exists) or to leave.
// A failing schema step brings the same warning without the restore. Returns false when the
// user chose to leave; the files are then as they were.
bool prepare_database();

// The warning itself, with the buttons "تلاش دوباره", "بازیابی آخرین نسخه پشتیبان" (when
// offer_restore) and "خروج", named databaseRetryButton, databaseRestoreButton and
// databaseExitButton. Escape and the close button count as "خروج".
QMessageBox *make_database_warning(bool offer_restore, QWidget *parent = nullptr);
