#include "store/event_time.h"

#include "store/vocabulary.h"

#include <QStringList>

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
    const QStringList parts = text.replace(QLatin1Char('.'), QLatin1Char(':')).split(QLatin1Char(':'));
    if (parts.size() < 2)
        return std::nullopt;
    // Seconds, when typed, are ignored.
    const auto hour = whole_number(parts[0]);
    const auto minute = whole_number(parts[1]);
    if (!hour || !minute)
        return std::nullopt;
    if (*hour == 24 && *minute == 0)
        return 24 * 60;
    if (*hour < 0 || *hour > 23 || *minute < 0 || *minute > 59)
        return std::nullopt;
    return *hour * 60 + *minute;
}
