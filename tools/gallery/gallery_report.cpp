// The report window on the sample tasks, with the focus on a range choice and on the PDF button,
// and on an empty database.
#include "gallery.h"

#include "report/report_window.h"
#include "store/clock.h"
#include "store/report_queries.h"

namespace {
const GalleryRegistration report_sample({QStringLiteral("report_window"), [] { return new ReportWindow; },
                                         QSize(1240, 860), QSize(860, 640), &gallery_fixture::sample_database});
// Where the focus is: a range choice and the filled PDF button.
const GalleryRegistration report_focus_range(
    {QStringLiteral("report_window_focus_range"),
     [] { return gallery_fixture::focused_on(new ReportWindow, QStringLiteral("rangeChoice"), 1); }, QSize(1240, 860),
     QSize(860, 640), &gallery_fixture::sample_database});
const GalleryRegistration report_focus_pdf(
    {QStringLiteral("report_window_focus_pdf"),
     [] { return gallery_fixture::focused_on(new ReportWindow, QStringLiteral("savePdfButton")); }, QSize(1240, 860),
     QSize(860, 640), &gallery_fixture::sample_database});
// A range that is over: the overdue tile is named for what it counts then.
const GalleryRegistration report_past(
    {QStringLiteral("report_window_past_range"),
     [] { return new ReportWindow(report_queries::month_of(app_clock::today().add_days(-40))); }, QSize(1240, 860),
     QSize(860, 640), &gallery_fixture::sample_database});
const GalleryRegistration report_empty({QStringLiteral("report_window_empty"), [] { return new ReportWindow; },
                                        QSize(1240, 860), QSize(860, 640), &gallery_fixture::empty_database});
} // namespace
