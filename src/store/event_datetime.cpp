/*
 * Combines a Jalali date and a clock time into one Gregorian QDateTime in local time. Both texts
 * are split into whole numbers, the clock is range-checked here, and JalaliDate checks and
 * converts the day. Empty or unreadable input gives an invalid QDateTime, so callers have to test
 * isValid().
 */
#include "store/event_datetime.h"

#include "store/jalali.h"
#include "store/vocabulary.h"

#include <QStringList>
#include <optional>

namespace {

// A whole number written in ASCII digits, spaces around it allowed.
std::optional<int> whole_number(const QString &part)
{
    const QString text = part.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    // A run of digits too long for an int passes the loop above and is refused here.
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

QDateTime build_event_datetime(const QVariant &event_date, const QVariant &event_time)
{
    const QString date_text = normalize_digits(event_date);
    const QString time_text = normalize_digits(event_time);
    if (date_text.isEmpty() || time_text.isEmpty())
        return QDateTime();

    QString date_joined = date_text;
    const QStringList date_parts = date_joined.replace(QLatin1Char('-'), QLatin1Char('/')).split(QLatin1Char('/'));
    if (date_parts.size() != 3)
        return QDateTime();
    const auto year = whole_number(date_parts[0]);
    const auto month = whole_number(date_parts[1]);
    const auto day = whole_number(date_parts[2]);
    if (!year || !month || !day)
        return QDateTime();

    // Both "9.30" and "9:30" are read as 09:30. A one-digit minute is accepted, so "9:5" means
    // 09:05.
    QString time_joined = time_text;
    const QStringList time_parts = time_joined.replace(QLatin1Char('.'), QLatin1Char(':')).split(QLatin1Char(':'));
    if (time_parts.size() < 2)
        return QDateTime();
    // Seconds, when typed, are ignored.
    auto hour = whole_number(time_parts[0]);
    const auto minute = whole_number(time_parts[1]);
    if (!hour || !minute)
        return QDateTime();

    bool end_of_day = false;
    // 24:00 is the midnight that ends the day, kept as hour 0 plus a flag. 24:30 misses this case
    // and fails the range check below.
    if (*hour == 24 && *minute == 0) {
        hour = 0;
        end_of_day = true;
    } else if (*hour < 0 || *hour > 23 || *minute < 0 || *minute > 59) {
        return QDateTime();
    }

    const auto jalali = JalaliDate::from_ymd(*year, *month, *day);
    if (!jalali)
        return QDateTime();
    QDate day_of_event = jalali->to_gregorian();
    if (!day_of_event.isValid())
        return QDateTime();
    // Adding the day after the conversion lets QDate carry it over month and year ends.
    if (end_of_day)
        day_of_event = day_of_event.addDays(1);
    const QDateTime result(day_of_event, QTime(*hour, *minute, 0));
    return result.isValid() ? result : QDateTime();
}
