/*
 * Reads loosely typed event dates and times into minutes and a local QDateTime. Both public
 * functions pass their input through normalize_digits, split it at the separators and give each
 * part to whole_number. build_event_datetime takes its minutes from event_minutes and sets them on
 * the Gregorian day of the Jalali date. A part that cannot be read ends the whole reading without
 * a value.
 */
#include "store/event_time.h"

#include "store/jalali.h"
#include "store/vocabulary.h"

#include <QStringList>

namespace {

// A whole number written in ASCII digits, spaces around it allowed.
std::optional<int> whole_number(const QString &part)
{
    const QString text = part.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // toInt alone would also accept a sign; here "-5" and "+5" are refused.
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    // Digits alone can still overflow an int, as "99999999999" does.
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<int> event_minutes(const QVariant &event_time)
{
    QString text = normalize_digits(event_time);
    if (text.isEmpty())
        return std::nullopt;
    // "14.30.15" becomes 14, 30 and 15, and the third part is not looked at; "14" alone has too
    // few parts.
    const QStringList parts = text.replace(QLatin1Char('.'), QLatin1Char(':')).split(QLatin1Char(':'));
    if (parts.size() < 2)
        return std::nullopt;
    // Seconds, when typed, are ignored. The minutes take two digits, as the forms ask: "14.3"
    // (a number another program stored) could be 14:03 or 14:30, and is not guessed.
    const auto hour = whole_number(parts[0]);
    if (parts[1].trimmed().size() != 2)
        return std::nullopt;
    const auto minute = whole_number(parts[1]);
    if (!hour || !minute)
        return std::nullopt;
    // Taken before the range check, which refuses hour 24: "24:00" gives 1440, "24:30" no value.
    if (*hour == 24 && *minute == 0)
        return 24 * 60;
    if (*hour < 0 || *hour > 23 || *minute < 0 || *minute > 59)
        return std::nullopt;
    // "9:05" gives 9 * 60 + 5 = 545.
    return *hour * 60 + *minute;
}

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

    const std::optional<int> minutes = event_minutes(time_text);
    if (!minutes)
        return QDateTime();

    const auto jalali = JalaliDate::from_ymd(*year, *month, *day);
    if (!jalali)
        return QDateTime();
    QDate day_of_event = jalali->to_gregorian();
    if (!day_of_event.isValid())
        return QDateTime();
    // "24:00" is the midnight that ends the day.
    day_of_event = day_of_event.addDays(*minutes / (24 * 60));
    // 1440 minutes add one day and leave 0, so 00:00 of the next day; 870 add none and give 14:30.
    const int minute_of_day = *minutes % (24 * 60);
    const QDateTime result(day_of_event, QTime(minute_of_day / 60, minute_of_day % 60, 0));
    return result.isValid() ? result : QDateTime();
}
