// The warning of start-up shown when the database file cannot be opened.
#include "gallery.h"

#include "app/database_check.h"

#include <QMessageBox>

namespace {
// A message box keeps the size its text needs; both sizes are that size.
const GalleryRegistration database_warning({QStringLiteral("database_warning"),
                                            [] { return make_database_warning(true); },
                                            QSize(560, 180), QSize(560, 180)});
const GalleryRegistration database_warning_without_restore({QStringLiteral("database_warning_no_restore"),
                                                            [] { return make_database_warning(false); },
                                                            QSize(560, 180), QSize(560, 180)});
} // namespace
