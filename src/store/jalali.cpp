#include "store/jalali.h"

#ifdef _WIN32
#include <icu.h>
#else
#include <unicode/ucal.h>
#endif

#include <memory>

namespace {

constexpr qint64 msecs_per_day = 24LL * 60 * 60 * 1000;

struct CalendarCloser {
    void operator()(UCalendar *cal) const { ucal_close(cal); }
};
using Calendar = std::unique_ptr<UCalendar, CalendarCloser>;

// A strict Persian calendar in UTC, so day arithmetic never meets a daylight-saving gap.
Calendar open_persian()
{
    UErrorCode status = U_ZERO_ERROR;
    static const UChar utc[] = {u'U', u'T', u'C', 0};
    UCalendar *cal = ucal_open(utc, -1, "fa_IR@calendar=persian", UCAL_DEFAULT, &status);
    if (U_FAILURE(status)) {
        if (cal)
            ucal_close(cal);
        return nullptr;
    }
    ucal_setAttribute(cal, UCAL_LENIENT, 0);
    return Calendar(cal);
}

// One calendar per thread, opened at its first use and reused by every conversion: opening an
// ICU calendar costs more than the conversion itself. Null when ICU cannot open one.
UCalendar *persian_calendar()
{
    // A failed opening is kept as well: the thread then gets null at each call, and its
    // conversions give no date.
    thread_local const Calendar calendar = open_persian();
    return calendar.get();
}

QString pad(int value, int width) { return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')); }

} // namespace

std::optional<JalaliDate> JalaliDate::from_ymd(int year, int month, int day)
{
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    UCalendar *cal = persian_calendar();
    if (!cal)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // Drops the fields and time of day left by the previous conversion, so the fields set below
    // mean midnight UTC.
    ucal_clear(cal);
    ucal_set(cal, UCAL_EXTENDED_YEAR, year);
    // ICU counts months from 0.
    ucal_set(cal, UCAL_MONTH, month - 1);
    ucal_set(cal, UCAL_DATE, day);
    const UDate millis = ucal_getMillis(cal, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    // Midnight UTC is an exact multiple of a day, so the division is exact before 1970 too:
    // -86400000 gives -1, which is 1969-12-31.
    const QDate gregorian = QDate(1970, 1, 1).addDays(qint64(millis) / msecs_per_day);
    // A non-lenient calendar already refuses day 30 of a common year's last month; the
    // round trip guards against any ICU build that quietly rolls it over instead.
    const JalaliDate back = from_gregorian(gregorian);
    // A failed from_gregorian returns month 0, which cannot match a month from 1 to 12, so that
    // case ends here too.
    if (back._year != year || back._month != month || back._day != day)
        return std::nullopt;
    return back;
}

JalaliDate JalaliDate::from_gregorian(const QDate &date)
{
    UCalendar *cal = persian_calendar();
    if (!cal || !date.isValid())
        return {};
    UErrorCode status = U_ZERO_ERROR;
    const qint64 days = QDate(1970, 1, 1).daysTo(date);
    ucal_setMillis(cal, UDate(days * msecs_per_day + msecs_per_day / 2), &status);   // NOLINT(bugprone-integer-division): a day's milliseconds are even
    const int y = ucal_get(cal, UCAL_EXTENDED_YEAR, &status);
    const int m = ucal_get(cal, UCAL_MONTH, &status) + 1;
    const int d = ucal_get(cal, UCAL_DATE, &status);
    if (U_FAILURE(status))
        return {};
    return JalaliDate(y, m, d, date);
}

// Expects a month from 1 to 12 and does not check it. The last month's length depends on whether
// from_ymd accepts its day 30: 1404 gives 29.
int JalaliDate::days_in_month(int year, int month)
{
    if (month <= 6)
        return 31;
    if (month <= 11)
        return 30;
    return is_leap_year(year) ? 30 : 29;
}

// Saturday is 6 in Qt and gives 7 % 7 = 0, Sunday 7 gives 1, Friday 5 gives 6.
int JalaliDate::weekday() const
{
    // Qt: Monday 1 ... Sunday 7; ours: Saturday 0 ... Friday 6.
    return (_gregorian.dayOfWeek() + 1) % 7;
}

std::optional<JalaliDate> JalaliDate::from_string(const QString &stored)
{
    // The length is tested first, which keeps the two index reads inside the text.
    if (stored.size() != 10 || stored[4] != u'/' || stored[7] != u'/')
        return std::nullopt;
    // Returns -1 at the first character that is not an ASCII digit. With at most four digits the
    // value cannot overflow.
    const auto number = [&stored](qsizetype from, qsizetype length) {
        int value = 0;
        for (QChar c : QStringView(stored).mid(from, length)) {
            if (c < u'0' || c > u'9')
                return -1;
            value = value * 10 + (c.unicode() - u'0');
        }
        return value;
    };
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    if (year < 0 || month < 0 || day < 0)
        return std::nullopt;
    return from_ymd(year, month, day);
}

QString JalaliDate::format(const QString &pattern) const
{
    QString out = pattern;
    out.replace(QLatin1String("%Y"), pad(_year, 4));
    out.replace(QLatin1String("%m"), pad(_month, 2));
    out.replace(QLatin1String("%d"), pad(_day, 2));
    return out;
}

JalaliDateTime JalaliDateTime::from_local(const QDateTime &local)
{
    return {JalaliDate::from_gregorian(local.date()), local.time()};
}

QString JalaliDateTime::format(const QString &pattern) const
{
    // The date's patterns go first and leave %M alone, since replace is case-sensitive and %m is a
    // different pattern.
    QString out = date.format(pattern);
    out.replace(QLatin1String("%H"), pad(time.hour(), 2));
    out.replace(QLatin1String("%M"), pad(time.minute(), 2));
    out.replace(QLatin1String("%S"), pad(time.second(), 2));
    return out;
}
