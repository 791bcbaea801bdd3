#pragma once

#include "store/jalali.h"

#include <QDateTime>

// The one source of "now" for the whole program. Tests pin it with set_now().
namespace app_clock {

QDateTime now();                 // local date and time
inline QDate today_gregorian() { return now().date(); }
inline JalaliDate today() { return JalaliDate::from_gregorian(today_gregorian()); }
// Today's Jalali date string, "1405/09/29".
inline QString today_string() { return today().to_string(); }

void set_now(const QDateTime &fixed);   // pins the clock (tests)
void advance(qint64 msecs);             // moves a pinned clock forward
void reset();                           // back to the system clock

} // namespace app_clock
