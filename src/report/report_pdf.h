#pragma once

#include "report/saving.h"
#include "store/report_queries.h"

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>

class QPainter;

// The report as a PDF: A4, right to left, in the program's font. Every page has a header with
// the range and the date and time it was made, and its number at the foot; the first page holds
// the counts by type and the chart, then the list of done tasks follows, about forty to a page,
// its heading row repeated on every page.
namespace report_pdf {

// The chart as the window shows it: its size there, and how it draws itself into `target`.
struct Chart {
    QSizeF size;
    std::function<void(QPainter &painter, const QRectF &target)> draw;
};

// The most rows of the list on one page.
inline constexpr int rows_per_page = 40;

// Writes `report` to `path` through a temporary file beside it. `made_at` is the header's date
// and time of making; without `chart` the chart's place is left out. Progress counts pages. The
// done list is read from the database as it is painted (report_queries::read_done_tasks); a
// failed read throws DbError, and no file is left.
report_saving::Outcome write(const QString &path, const report_queries::Report &report, const QString &made_at,
                             const Chart &chart = {}, const report_saving::Progress &progress = {});

// The file name the save dialog suggests: گزارش-کارها-YYYY-MM-DD.pdf with today's Jalali date.
QString suggested_file_name();

} // namespace report_pdf
