// The main page, on an empty database and on the sample tasks.
#include "gallery.h"

#include "dashboard/ui_main.h"
#include "store/connection.h"
#include "store/paths.h"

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
} // namespace
