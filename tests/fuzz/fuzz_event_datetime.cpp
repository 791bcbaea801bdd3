// The tray's reading of a stored event date and time (the input's text up to its first line
// break is the date, the rest the time). A moment it reads is a whole minute of local time, and
// reading that moment's own Jalali date string and "HH:MM" gives the same moment back; writing
// the digits in Persian changes nothing. Against the canonical date and time: every pair they
// accept is read (the forms store only such pairs, and each must be reminded of), and read as
// that very day and minute; wherever the tray reads the typed text too, it reads the same moment.
// The desktop agenda orders events by event_minutes: a moment read is at that minute of the day.

#include "fuzz_text.h"
#include "store/dates.h"
#include "store/event_time.h"
#include "store/jalali.h"

#include <QVariant>
#include <cstdlib>
#include <ctime>

namespace {

QString in_persian_digits(QString text)
{
    for (QChar &c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            c = QChar(u'۰' + (c.unicode() - u'0'));
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Local time without daylight saving, so that every minute of every day exists once.
    setenv("TZ", "UTC", 1);
    tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    for (const QString &text : fuzz::texts(data, size)) {
        const qsizetype cut = text.indexOf(QLatin1Char('\n'));
        const QString date = cut < 0 ? text : text.left(cut);
        const QString time = cut < 0 ? QString() : text.mid(cut + 1);

        const QDateTime moment = build_event_datetime(QVariant(date), QVariant(time));
        const QString shown = moment.toString(Qt::ISODate);

        const std::optional<QString> day_typed = canonical_date(date);
        const std::optional<QString> minute_typed = canonical_time(time);
        if (day_typed && minute_typed && !day_typed->isEmpty() && !minute_typed->isEmpty()) {
            const QDateTime canonical = build_event_datetime(QVariant(*day_typed), QVariant(*minute_typed));
            fuzz::check(!canonical.isNull(), "a canonical date and time are not read", text,
                        *day_typed + QLatin1Char(' ') + *minute_typed);
            fuzz::check(JalaliDate::from_gregorian(canonical.date()).to_string() == *day_typed
                            && canonical.time().toString(QStringLiteral("HH:mm")) == *minute_typed,
                        "a canonical date and time are read as another moment", text,
                        canonical.toString(Qt::ISODate));
            if (!moment.isNull())
                fuzz::check(moment == canonical, "the typed text is read otherwise than its canonical form", text,
                            shown);
        }
        fuzz::check(build_event_datetime(QVariant(in_persian_digits(date)), QVariant(in_persian_digits(time)))
                        == moment,
                    "Persian digits read otherwise than ASCII ones", text, shown);
        if (moment.isNull())
            continue;
        fuzz::check(moment.isValid() && moment.timeSpec() == Qt::LocalTime, "not a valid local time", text, shown);
        fuzz::check(moment.time().second() == 0 && moment.time().msec() == 0, "not a whole minute", text, shown);

        const std::optional<int> minutes = event_minutes(QVariant(time));
        fuzz::check(minutes && QTime(0, 0).addSecs(*minutes * 60) == moment.time(),
                    "the agenda reads the time otherwise", text, QString::number(minutes.value_or(-1)));

        const JalaliDate day = JalaliDate::from_gregorian(moment.date());
        const QString day_text = day.to_string();
        const QString minute_text = moment.time().toString(QStringLiteral("HH:mm"));
        fuzz::check(build_event_datetime(QVariant(day_text), QVariant(minute_text)) == moment,
                    "the moment's own date and time read otherwise", text, day_text + QLatin1Char(' ') + minute_text);
    }
    return 0;
}
