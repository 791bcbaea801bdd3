#pragma once

#include <QDateTime>
#include <QVariant>

// The stored event date and time of a meeting or webinar as a local date and time, or a null
// QDateTime when either cannot be read. The date is read as Jalali year/month/day ("-" also
// separates), the time as hour:minute ("." also separates, seconds are ignored); Persian and
// Arabic-Indic digits count, spaces around each part are allowed. "24:00" is the midnight that
// ends the given day. It lives in the store, below the tray that reminds of it, so that it can be
// checked against the canonical date and time without a window system.
QDateTime build_event_datetime(const QVariant &event_date, const QVariant &event_time);
