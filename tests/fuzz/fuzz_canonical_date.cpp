// canonical_date on any typed text. Empty text is the empty date. A date it accepts has the
// stored shape "YYYY/MM/DD" in ASCII digits, is accepted again unchanged, and names a real
// Jalali day that the Jalali layer writes back, after a trip through the Gregorian calendar, as
// the same text.

#include "fuzz_text.h"
#include "store/dates.h"
#include "store/jalali.h"

namespace {

bool ascii_digits(const QString &text, qsizetype from, qsizetype count)
{
    for (qsizetype i = from; i < from + count; ++i) {
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
            return false;
    }
    return true;
}

bool has_stored_shape(const QString &date)
{
    return date.size() == 10 && ascii_digits(date, 0, 4) && date[4] == QLatin1Char('/') && ascii_digits(date, 5, 2)
           && date[7] == QLatin1Char('/') && ascii_digits(date, 8, 2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    for (const QString &typed : fuzz::texts(data, size)) {
        const std::optional<QString> date = canonical_date(typed);
        if (typed.isEmpty())
            fuzz::check(date && date->isEmpty(), "empty text is not the empty date", typed, date.value_or("(refused)"));
        if (!date)
            continue;
        fuzz::check(canonical_date(*date) == date, "an accepted date is not accepted again unchanged", typed, *date);
        if (date->isEmpty())
            continue;
        fuzz::check(has_stored_shape(*date), "an accepted date is not YYYY/MM/DD", typed, *date);

        const auto day = JalaliDate::from_ymd(date->left(4).toInt(), date->mid(5, 2).toInt(), date->mid(8, 2).toInt());
        fuzz::check(day.has_value(), "an accepted date is no Jalali day", typed, *date);
        fuzz::check(day->to_string() == *date, "the Jalali layer writes the day otherwise", typed, day->to_string());
        const QString back = JalaliDate::from_gregorian(day->to_gregorian()).to_string();
        fuzz::check(back == *date, "the day comes back otherwise from the Gregorian calendar", typed, back);
    }
    return 0;
}
