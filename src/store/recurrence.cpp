/*
 * Converts a task's repeat rule between its stored text and its fields, words it in Persian and
 * works out the dates it falls on. from_text fills the fields that the matched form uses and then
 * lets is_valid judge their ranges. to_text, describe and next_after begin with the same check, so
 * an invalid rule gives empty text or no date. next_after takes a single step along the rule, and
 * next_occurrence builds on it to pass over days that are already gone. Month lengths and day
 * arithmetic come from JalaliDate.
 */
#include "store/recurrence.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace {

// A token's index is both its bit in `weekdays` and the number JalaliDate::weekday() gives, so the
// order must stay Saturday first. The words are part of the stored text: renaming one would make
// from_text refuse rules already saved.
const QStringList weekday_tokens = {QStringLiteral("sat"), QStringLiteral("sun"), QStringLiteral("mon"),
                                    QStringLiteral("tue"), QStringLiteral("wed"), QStringLiteral("thu"),
                                    QStringLiteral("fri")};
constexpr int all_weekdays = 0x7f;

// Takes no year, so month 12 counts as 30 days long: a yearly 12/30 is a valid rule even though
// common years end on day 29.
int longest_day_of(int month) { return month <= 6 ? 31 : 30; }

std::optional<JalaliDate> checked(const JalaliDate &date)
{
    // The day arithmetic gives an empty date past the calendar's range.
    if (date.year() == 0)
        return std::nullopt;
    return date;
}

// Day `day` of a month, or its last day when the month is shorter.
std::optional<JalaliDate> clamped_day(int year, int month, int day)
{
    // Without the clamp from_ymd would refuse the day: 31 in month 7 becomes 30, and 30 in month
    // 12 of a common year becomes 29.
    return JalaliDate::from_ymd(year, month, std::min(day, JalaliDate::days_in_month(year, month)));
}

// The patterns in from_text pass at most three ASCII digits, so the conversion cannot overflow.
int number(const QString &digits) { return digits.toInt(); }

} // namespace

QString weekday_name(int weekday)
{
    static const QStringList names = {QStringLiteral("شنبه"),     QStringLiteral("یکشنبه"),
                                      QStringLiteral("دوشنبه"),   QStringLiteral("سه‌شنبه"),
                                      QStringLiteral("چهارشنبه"), QStringLiteral("پنج‌شنبه"),
                                      QStringLiteral("جمعه")};
    return weekday >= 0 && weekday < names.size() ? names.at(weekday) : QString();
}

QString jalali_month_name(int month)
{
    static const QStringList names = {QStringLiteral("فروردین"), QStringLiteral("اردیبهشت"), QStringLiteral("خرداد"),
                                      QStringLiteral("تیر"),     QStringLiteral("مرداد"),    QStringLiteral("شهریور"),
                                      QStringLiteral("مهر"),     QStringLiteral("آبان"),     QStringLiteral("آذر"),
                                      QStringLiteral("دی"),      QStringLiteral("بهمن"),     QStringLiteral("اسفند")};
    return month >= 1 && month <= names.size() ? names.at(month - 1) : QString();
}

bool Recurrence::is_valid() const
{
    switch (kind) {
    case Kind::none:
    case Kind::daily:
        return true;
    case Kind::weekly:
        // At least one of bits 0 to 6 and nothing above them: Saturday and Tuesday give 1 + 8 = 9.
        // describe relies on the set not being empty.
        return weekdays > 0 && (weekdays & ~all_weekdays) == 0;
    case Kind::monthly:
        return day >= 1 && day <= 31;
    case Kind::yearly:
        return month >= 1 && month <= 12 && day >= 1 && day <= longest_day_of(month);
    case Kind::every_n_days:
        return interval >= 1 && interval <= max_interval;
    }
    return false;
}

QString Recurrence::to_text() const
{
    if (!is_valid())
        return QString();
    switch (kind) {
    case Kind::none:
        return QString();
    case Kind::daily:
        return QStringLiteral("daily");
    case Kind::weekly: {
        QStringList days;
        // Walking the bits from Saturday gives one spelling per set of days: "weekly tue,sat" read
        // in is written back as "weekly sat,tue".
        for (int d = 0; d < 7; ++d)
            if (weekdays & (1 << d))
                days << weekday_tokens.at(d);
        return QStringLiteral("weekly ") + days.join(QLatin1Char(','));
    }
    case Kind::monthly:
        return QStringLiteral("monthly %1").arg(day);
    case Kind::yearly:
        return QStringLiteral("yearly %1/%2").arg(month, 2, 10, QLatin1Char('0')).arg(day, 2, 10, QLatin1Char('0'));
    case Kind::every_n_days:
        return QStringLiteral("every %1 days").arg(interval);
    }
    return QString();
}

std::optional<Recurrence> Recurrence::from_text(const QString &stored)
{
    const QString text = stored.trimmed();
    Recurrence rule;
    if (text.isEmpty())
        return rule;
    static const QRegularExpression weekly(QStringLiteral("^weekly ([a-z]{3}(?:,[a-z]{3})*)$"));
    static const QRegularExpression monthly(QStringLiteral("^monthly ([0-9]{1,2})$"));
    static const QRegularExpression yearly(QStringLiteral("^yearly ([0-9]{1,2})/([0-9]{1,2})$"));
    static const QRegularExpression every(QStringLiteral("^every ([0-9]{1,3}) days$"));
    QRegularExpressionMatch match;
    if (text == QLatin1String("daily")) {
        rule.kind = Kind::daily;
    } else if ((match = weekly.match(text)).hasMatch()) {
        rule.kind = Kind::weekly;
        for (const QString &token : match.captured(1).split(QLatin1Char(','))) {
            const qsizetype d = weekday_tokens.indexOf(token);
            // The pattern admits any three lowercase letters; one unknown word refuses the whole
            // rule rather than dropping that day.
            if (d < 0)
                return std::nullopt;
            rule.weekdays |= 1 << d;
        }
    } else if ((match = monthly.match(text)).hasMatch()) {
        rule.kind = Kind::monthly;
        rule.day = number(match.captured(1));
    } else if ((match = yearly.match(text)).hasMatch()) {
        rule.kind = Kind::yearly;
        rule.month = number(match.captured(1));
        rule.day = number(match.captured(2));
    } else if ((match = every.match(text)).hasMatch()) {
        rule.kind = Kind::every_n_days;
        rule.interval = number(match.captured(1));
    } else {
        return std::nullopt;
    }
    // The patterns check the form alone: "monthly 0", "yearly 07/31" and "every 0 days" match them
    // and are refused here.
    if (!rule.is_valid())
        return std::nullopt;
    return rule;
}

QString Recurrence::describe() const
{
    if (!is_valid())
        return QString();
    switch (kind) {
    case Kind::none:
        return QString();
    case Kind::daily:
        return QStringLiteral("هر روز");
    case Kind::weekly: {
        QStringList days;
        for (int d = 0; d < 7; ++d)
            if (weekdays & (1 << d))
                days << weekday_name(d);
        // is_valid has ensured at least one day, so there is a last one to take. It is joined with
        // "و" and the earlier ones with commas; a single day stands alone.
        QString list = days.takeLast();
        if (!days.isEmpty())
            list = days.join(QStringLiteral("، ")) + QStringLiteral(" و ") + list;
        return QStringLiteral("هر هفته، ") + list;
    }
    case Kind::monthly:
        // Day 30 and 31 fall on a shorter month's last day.
        return day > 29 ? QStringLiteral("هر ماه، روز %1 (یا روز آخر ماه)").arg(day)
                        : QStringLiteral("هر ماه، روز %1").arg(day);
    case Kind::yearly:
        return QStringLiteral("هر سال، %1 %2").arg(day).arg(jalali_month_name(month));
    case Kind::every_n_days:
        return QStringLiteral("هر %1 روز").arg(interval);
    }
    return QString();
}

std::optional<JalaliDate> Recurrence::next_after(const JalaliDate &after) const
{
    if (!repeats() || !is_valid() || after.year() == 0)
        return std::nullopt;
    switch (kind) {
    case Kind::none:
        return std::nullopt;
    case Kind::daily:
        return checked(after.add_days(1));
    case Kind::every_n_days:
        return checked(after.add_days(interval));
    case Kind::weekly:
        // Starting at 1 keeps the result strictly later, and going up to 7 lets a rule with one
        // weekday find that same weekday a week on.
        for (int i = 1; i <= 7; ++i) {
            const JalaliDate candidate = after.add_days(i);
            if (candidate.year() == 0)
                return std::nullopt;
            if (weekdays & (1 << candidate.weekday()))
                return candidate;
        }
        return std::nullopt;
    case Kind::monthly: {
        // Clamped from the rule's own day, not from the previous date, so a short month does not
        // shorten later ones: "monthly 31" goes from 1404/12/29 to 1405/01/31.
        const int this_month = std::min(day, JalaliDate::days_in_month(after.year(), after.month()));
        if (this_month > after.day())
            return JalaliDate::from_ymd(after.year(), after.month(), this_month);
        return after.month() == 12 ? clamped_day(after.year() + 1, 1, day)
                                   : clamped_day(after.year(), after.month() + 1, day);
    }
    case Kind::yearly: {
        // "yearly 12/30" after 1404/12/10 gives 1404/12/29, as that year is common. After
        // 1404/12/29 itself the comparison fails and the next year is taken.
        const std::optional<JalaliDate> this_year = clamped_day(after.year(), month, day);
        if (this_year && *this_year > after)
            return this_year;
        return clamped_day(after.year() + 1, month, day);
    }
    }
    return std::nullopt;
}

std::optional<JalaliDate> Recurrence::next_occurrence(const JalaliDate &occurrence, const JalaliDate &done_day) const
{
    std::optional<JalaliDate> next = next_after(occurrence);
    // Work done early or on time keeps the plain next date; one falling on `done_day` itself does
    // not count as past.
    if (!next || *next >= done_day)
        return next;
    if (kind == Kind::daily || kind == Kind::every_n_days) {
        // Whole steps over the days already past, keeping the rule's rhythm.
        const int step = kind == Kind::daily ? 1 : interval;
        // Above zero here, because `next` is before `done_day`.
        const qint64 behind = next->to_gregorian().daysTo(done_day.to_gregorian());
        // Rounds up to whole steps. With an interval of 10, 14 days behind gives (14 + 9) / 10 = 2
        // steps, landing 6 days after `done_day`; 20 behind also gives 2 and lands exactly on it.
        return checked(next->add_days(int((behind + step - 1) / step) * step));
    }
    // A weekly rule passes about fifty days a year of lateness, a yearly one a single day.
    while (next && *next < done_day)
        next = next_after(*next);
    // Each pass moved to a strictly later day, so the loop ends; the result is nothing if
    // next_after found no further date on the way.
    return next;
}
