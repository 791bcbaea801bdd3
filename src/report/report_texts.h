#pragma once

#include "store/report_queries.h"

#include <QFont>
#include <QString>
#include <QStringList>

// The words and numbers the report window and its PDF share, so that both read the same.
namespace report_texts {

inline const QString window_title = QStringLiteral("گزارش کارها");

// The overdue count's name, for its tile and its column: "عقب‌افتاده امروز" while the range
// reaches today; for a range that is over, what the count then shows: the tasks whose follow-up
// fell due by its end and that are still open now ("سررسید تا پایان، هنوز باز").
QString overdue_heading(const report_queries::Report &report);
// The counts table: a heading row, one row per type, the total last.
QStringList count_headings(const report_queries::Report &report);
QString type_label(const QString &stored_type);
inline const QString total_label = QStringLiteral("جمع");
// The numbers of a row, in the order of the headings after the first.
QStringList count_cells(const report_queries::Counts &counts);

// "از 1405/09/01 تا 1405/09/30".
QString range_text(const report_queries::Range &range);
// What "overdue at the end" counts, for the line under the counts.
QString overdue_note(const report_queries::Report &report);

inline const QString chart_title = QStringLiteral("کارهای انجام‌شده در هر هفته");
// The bar labels, one per week: its first day in the range as "MM/DD", or as the whole date
// when the range crosses into another year, so that no two labels are the same.
QStringList week_labels(const QList<report_queries::Week> &weeks);

inline const QString done_list_title = QStringLiteral("کارهای انجام‌شده در بازه");
// The list's title with its number of tasks: "کارهای انجام‌شده در بازه (12)".
inline QString done_list_heading(qsizetype count)
{
    return QStringLiteral("%1 (%2)").arg(done_list_title).arg(count);
}
inline const QString no_done_tasks = QStringLiteral("کاری در این بازه انجام نشده است.");
// Built once: the list's model asks for them with every cell it is asked for.
const QStringList &done_headings();
// A stored text as a list shows it: bounded, so one huge title costs no more than a short one.
QString shown_text(const QString &stored, qsizetype limit = 300);

// The program's font at a point size.
QFont font(qreal point_size, bool bold = false);

} // namespace report_texts
