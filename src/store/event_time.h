#pragma once

#include <QVariant>
#include <optional>

// How a stored event time ("14:30", "9:05", "۱۴:۳۰", "14.30", "14:30:00") is read: the minutes
// from the start of its day, 0 to 1440, where "24:00" is the midnight that ends the day. No
// value for an empty, blank or unreadable time. The reminders and the desktop agenda read a
// time the same way, so a meeting is ordered by the moment it is reminded of.
std::optional<int> event_minutes(const QVariant &event_time);
