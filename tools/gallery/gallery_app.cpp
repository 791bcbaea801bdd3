// The boxes of start-up about the database file.
#include "gallery.h"

#include "app/database_check.h"
#include "store/connection.h"
#include "store/paths.h"
#include "store/salvage.h"

#include <QFile>
#include <QMessageBox>

namespace {
// A message box keeps the size its text needs; both sizes are that size.
const GalleryRegistration database_warning({QStringLiteral("database_warning"),
                                            [] { return make_database_warning(DatabaseProblem::damaged,
                                                                              RestoreOffer::offered); },
                                            QSize(560, 180), QSize(560, 180)});
const GalleryRegistration database_warning_no_good_copy(
    {QStringLiteral("database_warning_no_good_copy"),
     [] { return make_database_warning(DatabaseProblem::damaged, RestoreOffer::no_good_copy); }, QSize(560, 200),
     QSize(560, 200)});
const GalleryRegistration database_warning_without_restore(
    {QStringLiteral("database_warning_no_restore"),
     [] { return make_database_warning(DatabaseProblem::cannot_open, RestoreOffer::not_offered); },
     QSize(560, 180), QSize(560, 180)});
const GalleryRegistration database_in_use({QStringLiteral("database_in_use"),
                                           [] { return make_database_warning(DatabaseProblem::in_use,
                                                                             RestoreOffer::not_offered); },
                                           QSize(560, 180), QSize(560, 180)});
const GalleryRegistration database_missing_beside_kept(
    {QStringLiteral("database_missing_beside_kept"),
     [] {
         // A damaged file kept beside the database's name, as an interrupted start may leave it.
         QFile kept(DB_FILE() + QStringLiteral(".damaged-1405-06-01_14-05-09"));
         if (kept.open(QIODevice::WriteOnly))
             kept.write("damaged");
         return make_database_warning(DatabaseProblem::missing_beside_kept, RestoreOffer::offered);
     },
     QSize(560, 240), QSize(560, 240)});
const GalleryRegistration database_kept_aside(
    {QStringLiteral("database_kept_aside"),
     [] { return make_database_notice(kept_aside_text(DB_FILE() + QStringLiteral(".replaced-1405-06-01_14-05-09"))); },
     QSize(560, 200), QSize(560, 200)});
const GalleryRegistration database_read_only(
    {QStringLiteral("database_read_only"),
     [] { return make_database_notice(write_problem_text(DbError(QStringLiteral("attempt to write a readonly database"), 8))); },
     QSize(560, 200), QSize(560, 200)});
const GalleryRegistration database_disk_full(
    {QStringLiteral("database_disk_full"),
     [] { return make_database_notice(write_problem_text(DbError(QStringLiteral("database or disk is full"), 13))); },
     QSize(560, 200), QSize(560, 200)});
const GalleryRegistration database_fresh_start(
    {QStringLiteral("database_fresh_start"),
     [] {
         FreshStart fresh{.started = true,
                          .kept_file = DB_FILE() + QStringLiteral(".damaged-1405-06-01_14-05-09"),
                          .saved = {.tasks = 57, .followups = 12}};
         return make_database_notice(fresh_start_text(fresh));
     },
     QSize(560, 200), QSize(560, 200)});
} // namespace
