// The boxes of start-up about the database file.
#include "gallery.h"

#include "app/database_check.h"
#include "app/lifetime.h"
#include "store/backup.h"
#include "ui/warning_box.h"
#include "store/connection.h"
#include "store/paths.h"
#include "store/salvage.h"

#include <QFile>
#include <QMessageBox>

namespace {
// A message box keeps the size its text needs; both sizes are that size.
const GalleryRegistration database_warning({QStringLiteral("database_warning"),
                                            [] { return make_database_warning(DatabaseProblem::damaged,
                                                                              RestoreOffer::offered, nullptr, false,
                                                                              QStringLiteral("database disk image is malformed")); },
                                            QSize(560, 180), QSize(560, 180)});
// Damaged like the entry above, but with no good copy to restore; the remaining arguments keep
// their defaults.
const GalleryRegistration database_warning_no_good_copy(
    {QStringLiteral("database_warning_no_good_copy"),
     [] { return make_database_warning(DatabaseProblem::damaged, RestoreOffer::no_good_copy); }, QSize(560, 200),
     QSize(560, 200)});
const GalleryRegistration database_warning_without_restore(
    {QStringLiteral("database_warning_no_restore"),
     [] { return make_database_warning(DatabaseProblem::cannot_open, RestoreOffer::not_offered); },
     QSize(560, 180), QSize(560, 180)});
// Differs from the first damaged box in the fourth argument, true here, and passes no detail text.
const GalleryRegistration database_warning_repairable(
    {QStringLiteral("database_warning_repairable"),
     [] { return make_database_warning(DatabaseProblem::damaged, RestoreOffer::offered, nullptr, true); },
     QSize(560, 220), QSize(560, 220)});
// This entry changes the data folder while making its window: the link stands in the database's
// place only while the box is built.
const GalleryRegistration database_unreachable_link(
    {QStringLiteral("database_unreachable_link"),
     [] {
         // A link to a share that is not mounted.
         QFile::remove(DB_FILE());
         // QFile::link() does not replace an existing file, so the name has to be freed first. The
         // target need not exist for the link to be made.
         QFile::link(QStringLiteral("/mnt/share-not-mounted/Kavimor/database.db"), DB_FILE());
         QMessageBox *box = make_database_warning(DatabaseProblem::unreachable_link, RestoreOffer::not_offered);
         // Removes the link itself, not its target. The database that stood here is not put back,
         // so this step leaves no file under that name.
         QFile::remove(DB_FILE());
         return box;
     },
     QSize(560, 260), QSize(560, 260)});
// No repair runs: the outcome is filled in by hand, with a fixed time in the kept file's name so
// that this part of the text is the same in each run. DB_FILE() is read inside the lambda, thus
// when the window is made and not while the registrations are constructed at program start.
const GalleryRegistration database_repaired(
    {QStringLiteral("database_repaired"),
     [] {
         return make_database_notice(repair_text(
             {.repaired = true, .kept_file = DB_FILE() + QStringLiteral(".damaged-1405-06-01_14-05-09")}));
     },
     QSize(560, 200), QSize(560, 200)});
const GalleryRegistration database_in_use({QStringLiteral("database_in_use"),
                                           [] { return make_database_warning(DatabaseProblem::in_use,
                                                                             RestoreOffer::not_offered); },
                                           QSize(560, 180), QSize(560, 180)});
const GalleryRegistration database_missing_beside_kept(
    {QStringLiteral("database_missing_beside_kept"),
     [] {
         // A damaged file kept beside the database's name, as an interrupted start may leave it.
         QFile kept(DB_FILE() + QStringLiteral(".damaged-1405-06-01_14-05-09"));
         // Opening with WriteOnly truncates, so making the window again for the second size leaves
         // one file with the same content. The file stays in the folder afterwards.
         if (kept.open(QIODevice::WriteOnly))
             kept.write("damaged");
         return make_database_warning(DatabaseProblem::missing_beside_kept, RestoreOffer::offered);
     },
     QSize(560, 240), QSize(560, 240)});
// Only the text needs the name; no file is created under it.
const GalleryRegistration database_kept_aside(
    {QStringLiteral("database_kept_aside"),
     [] { return make_database_notice(kept_aside_text(DB_FILE() + QStringLiteral(".replaced-1405-06-01_14-05-09"))); },
     QSize(560, 200), QSize(560, 200)});
// The error is built by hand, with SQLite's own message and result code 8 for a read-only
// database, so no write has to fail. The same message is passed again as the box's detail.
const GalleryRegistration database_read_only(
    {QStringLiteral("database_read_only"),
     [] { return make_database_notice(write_problem_text(DbError(QStringLiteral("attempt to write a readonly database"), 8)), nullptr, QStringLiteral("attempt to write a readonly database")); },
     QSize(560, 200), QSize(560, 200)});
// The same arrangement with SQLite's code 13, a full database or disk, so the picture needs no
// full disk.
const GalleryRegistration database_disk_full(
    {QStringLiteral("database_disk_full"),
     [] { return make_database_notice(write_problem_text(DbError(QStringLiteral("database or disk is full"), 13)), nullptr, QStringLiteral("database or disk is full")); },
     QSize(560, 200), QSize(560, 200)});
const GalleryRegistration database_fresh_start(
    {QStringLiteral("database_fresh_start"),
     [] {
         // Stands for a start that saved 57 tasks and 12 follow-ups from the damaged file; nothing
         // is salvaged here. Designated initializers must follow the order in which the members
         // are declared.
         FreshStart fresh{.started = true,
                          .kept_file = DB_FILE() + QStringLiteral(".damaged-1405-06-01_14-05-09"),
                          .saved = {.tasks = 57, .followups = 12}};
         return make_database_notice(fresh_start_text(fresh));
     },
     QSize(560, 200), QSize(560, 200)});
// The tray exit's warning when its copy could not be written, and the same with its detail open.
const GalleryRegistration exit_copy_failed(
    {QStringLiteral("exit_copy_failed"),
     [] {
         // The outcome's own detail stays empty, as the system's words go to the box as its third
         // argument. release() hands the box over as the plain pointer that the entry's `make`
         // returns; without it the box would be destroyed when the lambda ends.
         return make_error_box(nullptr, failed_copy_text({BackupOutcome::Result::no_space, {}}),
                               QStringLiteral("/home/user/.local/share/Kavimor/backup/database_1405-06-01_14-05-09.db: "
                                              "No space left on device"))
             .release();
     },
     QSize(520, 200), QSize(520, 200)});
const GalleryRegistration exit_copy_failed_detail(
    {QStringLiteral("exit_copy_failed_detail"),
     [] {
         // Held in a variable because the detail has to be opened while the box is still owned
         // here; release() comes last. The entry is 360 high instead of 200 to leave room for the
         // opened detail.
         auto box = make_error_box(nullptr, failed_copy_text({BackupOutcome::Result::read_only, {}}),
                                   QStringLiteral("/home/user/.local/share/Kavimor/backup: Read-only file system"));
         open_box_detail(box.get());
         return box.release();
     },
     QSize(520, 360), QSize(520, 360)});
} // namespace
