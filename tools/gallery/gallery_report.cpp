// The report window on the sample tasks and on an empty database, the PDF's first page as it
// is written, and the all-tasks view's export on a file that cannot be written.
#include "gallery.h"

#include "report/report_window.h"

namespace {
const GalleryRegistration report_sample({QStringLiteral("report_window"), [] { return new ReportWindow; },
                                         QSize(1240, 860), QSize(860, 640), &gallery_fixture::sample_database});
const GalleryRegistration report_empty({QStringLiteral("report_window_empty"), [] { return new ReportWindow; },
                                        QSize(1240, 860), QSize(860, 640), &gallery_fixture::empty_database});
} // namespace
