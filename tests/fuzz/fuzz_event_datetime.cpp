// The tray's reading of a stored event date and time (the input's text up to its first line
// break is the date, the rest the time). A moment it reads is a whole minute of local time, and
// reading that moment's own Jalali date string and "HH:MM" gives the same moment back; writing
// the digits in Persian changes nothing.

#include "fuzz_text.h"
#include "store/event_datetime.h"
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
        fuzz::check(build_event_datetime(QVariant(in_persian_digits(date)), QVariant(in_persian_digits(time)))
                        == moment,
                    "Persian digits read otherwise than ASCII ones", text, moment.toString(Qt::ISODate));
        if (moment.isNull())
            continue;
        fuzz::check(moment.isValid() && moment.timeSpec() == Qt::LocalTime, "not a valid local time", text,
                    moment.toString(Qt::ISODate));
        fuzz::check(moment.time().second() == 0 && moment.time().msec() == 0, "not a whole minute", text,
                    moment.toString(Qt::ISODate));

        const JalaliDate day = JalaliDate::from_gregorian(moment.date());
        const QString day_text = day.to_string();
        const QString minute_text = moment.time().toString(QStringLiteral("HH:mm"));
        fuzz::check(build_event_datetime(QVariant(day_text), QVariant(minute_text)) == moment,
                    "the moment's own date and time read otherwise", text, day_text + QLatin1Char(' ') + minute_text);
    }
    return 0;
}
