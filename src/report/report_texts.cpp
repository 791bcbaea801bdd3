/*
 * Turns the values of a finished report into the strings the report window and the PDF both show.
 * The functions keep no state, apart from one heading list built on first use, and read no store
 * themselves.
 */
#include "report/report_texts.h"

#include "store/text_cut.h"

namespace report_texts {

QStringList count_headings()
{
    return {QStringLiteral("نوع کار"), QStringLiteral("ثبت‌شده"), QStringLiteral("انجام‌شده"),
            QStringLiteral("عقب‌افتاده در پایان"), QStringLiteral("پیگیری‌ها")};
}

QString type_label(const QString &stored_type) { return stored_type.isEmpty() ? QStringLiteral("-") : stored_type; }

// The order is a contract: the table fills its columns by position, and the window's tiles take
// the same cells by index.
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
    return QStringLiteral("عقب‌افتاده در پایان: کارهای باز با پیگیری پیش از %1، به وضعیت امروز.").arg(report.overdue_day);
}

QStringList week_labels(const QList<report_queries::Week> &weeks)
{
    // The year is the first four characters: weeks starting 1405/09/01 and 1405/09/08 become
    // "09/01" and "09/08". The empty check comes first because first() and last() need an element.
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
