/*
 * Turns a report's dates, counts and weeks into Persian headings, notes and cell texts. The
 * functions keep no state, and the overdue heading and note both ask range_is_over which wording
 * fits, so they agree for the same report. Dates are handled as text, compared and cut by
 * position.
 */
#include "report/report_texts.h"

#include "store/text_cut.h"

namespace report_texts {

namespace {

// Whether the range ended before today: then the overdue count is not today's overdue, and it
// reads the tasks as they stand now, not as they stood at the range's end.
bool range_is_over(const report_queries::Report &report)
{
    // Text order is date order because the dates are YYYY/MM/DD with leading zeros: "1405/10/01"
    // sorts after "1405/09/30", so that range is over. An empty overdue day counts as not over.
    return !report.overdue_day.isEmpty() && report.overdue_day > report.range.to;
}

} // namespace

QString overdue_heading(const report_queries::Report &report)
{
    return range_is_over(report) ? QStringLiteral("سررسید تا پایان، هنوز باز") : QStringLiteral("عقب‌افتاده امروز");
}

QStringList count_headings(const report_queries::Report &report)
{
    return {QStringLiteral("نوع کار"), QStringLiteral("ثبت‌شده"), QStringLiteral("انجام‌شده"), overdue_heading(report),
            QStringLiteral("پیگیری‌ها")};
}

QString type_label(const QString &stored_type) { return stored_type.isEmpty() ? QStringLiteral("-") : stored_type; }

QStringList count_cells(const report_queries::Counts &counts)
{
    return {QString::number(counts.created), QString::number(counts.done), QString::number(counts.overdue),
            QString::number(counts.followups)};
}

QString range_text(const report_queries::Range &range)
{
    return QStringLiteral("از %1 تا %2").arg(range.from, range.to);
}

QString overdue_note(const report_queries::Report &report)
{
    if (range_is_over(report))
        return QStringLiteral("%1: کارهایی که پیگیری‌شان پیش از %2 بود و امروز هنوز انجام نشده‌اند؛ کاری که پس از بازه "
                              "انجام شد، اینجا شمرده نمی‌شود.")
            .arg(overdue_heading(report), report.overdue_day);
    return QStringLiteral("%1: کارهای باز با پیگیری پیش از امروز (%2).").arg(overdue_heading(report), report.overdue_day);
}

QStringList week_labels(const QList<report_queries::Week> &weeks)
{
    // The first four characters are the year. Weeks from 1405/09/01 to 1405/09/28 give "09/01" and
    // so on, as mid(5) drops "1405/"; weeks from 1405/12/25 to 1406/01/02 keep whole dates. The
    // empty check comes first because first() and last() need an element.
    const bool one_year = weeks.isEmpty() || weeks.first().first_day.left(4) == weeks.last().first_day.left(4);
    QStringList labels;
    for (const report_queries::Week &week : weeks)
        labels << (one_year ? week.first_day.mid(5) : week.first_day);
    return labels;
}

const QStringList &done_headings()
{
    static const QStringList headings{QStringLiteral("عنوان"), QStringLiteral("نوع کار"), QStringLiteral("فرستنده"),
                                      QStringLiteral("تاریخ انجام")};
    return headings;
}

QString shown_text(const QString &stored, qsizetype limit) { return cut_text(stored, limit); }

QFont font(qreal point_size, bool bold)
{
    QFont font(QStringLiteral("Vazirmatn"));
    font.setPointSizeF(point_size);
    font.setBold(bold);
    return font;
}

} // namespace report_texts
