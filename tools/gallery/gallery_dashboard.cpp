// The main page, on an empty database and on the sample tasks.
#include "gallery.h"

#include "app/lifetime.h"
#include "dashboard/ui_main.h"
#include "store/backup.h"
#include "store/connection.h"
#include "store/paths.h"
#include "ui/warning_box.h"
#include "views/backups_window.h"

#include <QDir>
#include <QFile>

namespace {
const GalleryRegistration main_page_empty({QStringLiteral("main_page_empty"), [] { return new MainPage; },
                                           QSize(1120, 760), QSize(980, 680), &gallery_fixture::empty_database});
const GalleryRegistration main_page_sample({QStringLiteral("main_page_sample"), [] { return new MainPage; },
                                            QSize(1120, 760), QSize(980, 680), &gallery_fixture::sample_database});
// A file whose counters cannot be read: each shows "—" rather than a zero.
const GalleryRegistration main_page_unreadable({QStringLiteral("main_page_unreadable"), [] { return new MainPage; },
                                                QSize(1120, 760), QSize(980, 680), [] {
                                                    QFile::remove(DB_FILE());
                                                    Connection db;
                                                    db.exec(QStringLiteral("CREATE TABLE other (id INTEGER)"));
                                                    db.commit();
                                                }});
// The next start after an exit that made no backup and that nobody saw.
const GalleryRegistration main_page_notice(
    {QStringLiteral("main_page_notice"),
     [] {
         auto *page = new MainPage;
         ExitCopyRecord record;
         record.outcome = {BackupOutcome::Result::no_space, QStringLiteral("No space left on device")};
         record.when = QStringLiteral("1405/06/01 14:05");
         page->show_notice(missing_copy_notice(record), record.outcome.detail);
         return page;
     },
     QSize(1120, 760), QSize(980, 680), &gallery_fixture::sample_database});
// A start whose search is still being prepared in the background: the quiet line at the foot.
const GalleryRegistration main_page_search_preparing(
    {QStringLiteral("main_page_search_preparing"),
     [] {
         auto *page = new MainPage;
         page->show_search_preparing(true);
         return page;
     },
     QSize(1120, 760), QSize(980, 680), &gallery_fixture::sample_database});
} // namespace

// The backups window on three copies, the newest of them damaged.
namespace {
const GalleryRegistration backups_window(
    {QStringLiteral("backups_window"), [] { return new BackupsWindow; }, QSize(720, 520), QSize(560, 420), [] {
         gallery_fixture::sample_database();
         QDir().mkpath(BACKUP_FOLDER());
         QFile::copy(DB_FILE(), QDir(BACKUP_FOLDER()).filePath(QStringLiteral("database_1405-05-30_09-00-00.db")));
         QFile::copy(DB_FILE(), QDir(BACKUP_FOLDER()).filePath(QStringLiteral("database_1405-06-01_14-05-09.db")));
         QFile damaged(QDir(BACKUP_FOLDER()).filePath(QStringLiteral("database_1405-06-02_08-00-00.db")));
         if (damaged.open(QIODevice::WriteOnly))
             damaged.write(QByteArray(4096, 'x'));
     }});
} // namespace

// The backups window's boxes after a restore: refused, with the system's words behind "جزئیات",
// and done, naming where the database that was in place is kept.
namespace {
const GalleryRegistration restore_failed_box(
    {QStringLiteral("restore_failed_box"),
     [] {
         return make_error_box(nullptr, restore_failed_text(RestoreOutcome::Failure::not_placed),
                               QStringLiteral("database.db.restoring: No space left on device"))
             .release();
     },
     QSize(520, 200), QSize(520, 200)});
const GalleryRegistration restored_box(
    {QStringLiteral("restored_box"),
     [] {
         return make_success_box(nullptr, QStringLiteral("موفق"),
                                 restored_text(QStringLiteral("1405/06/01 14:05:09"),
                                               DB_FILE() + QStringLiteral(".before-restore-1405-06-02_09-00-00")))
             .release();
     },
     QSize(520, 200), QSize(520, 200)});
} // namespace
