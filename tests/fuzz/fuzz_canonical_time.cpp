// canonical_time on any typed text. Empty text is the empty time. A time it accepts is "HH:MM"
// in ASCII digits, a minute of the day that QTime reads and writes back as the same text, and
// is accepted again unchanged.

#include "fuzz_text.h"
#include "store/dates.h"

#include <QTime>

namespace {

bool has_stored_shape(const QString &time)
{
    if (time.size() != 5 || time[2] != QLatin1Char(':'))
        return false;
    for (const qsizetype i : {0, 1, 3, 4}) {
        if (time[i] < QLatin1Char('0') || time[i] > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    for (const QString &typed : fuzz::texts(data, size)) {
        const std::optional<QString> time = canonical_time(typed);
        if (typed.isEmpty())
            fuzz::check(time && time->isEmpty(), "empty text is not the empty time", typed, time.value_or("(refused)"));
        if (!time)
            continue;
        fuzz::check(canonical_time(*time) == time, "an accepted time is not accepted again unchanged", typed, *time);
        if (time->isEmpty())
            continue;
        fuzz::check(has_stored_shape(*time), "an accepted time is not HH:MM", typed, *time);
        const QTime minute = QTime::fromString(*time, QStringLiteral("HH:mm"));
        fuzz::check(minute.isValid() && minute.toString(QStringLiteral("HH:mm")) == *time,
                    "an accepted time is no minute of the day", typed, *time);
    }
    return 0;
}
