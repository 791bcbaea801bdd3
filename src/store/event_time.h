#pragma once

#include <QDateTime>
#include <QVariant>
#include <optional>

// How a stored event time ("14:30", "9:05", "۱۴:۳۰", "14.30", "14:30:00") is read: the minutes
// from the start of its day, 0 to 1440, where "24:00" is the midnight that ends the day. No
// value for an empty, blank or unreadable time, nor for minutes of one digit ("14.3", a number
// another program stored, could mean 14:03 or 14:30). The reminders and the desktop agenda read a
// time the same way, so a meeting is ordered by the moment it is reminded of.
std::optional<int> event_minutes(const QVariant &event_time);

// The stored event date and time of a meeting or webinar as a local date and time, or a null
// QDateTime when either cannot be read. The date is read as Jalali year/month/day ("-" also
// separates), the time as event_minutes reads it; Persian and Arabic-Indic digits count, spaces
// around each part are allowed. "24:00" is the midnight that ends the given day. It lives in the
// store, below the tray that reminds of it, so that it can be checked against the canonical date
// and time without a window system.
QDateTime build_event_datetime(const QVariant &event_date, const QVariant &event_time);
