#pragma once

#include "store/jalali.h"

#include <QString>
#include <optional>

// How a task repeats. The rule is kept in the task's `recurrence` column in a text that says its
// meaning, so a person reading the file (or an older program, which ignores the column) is never
// misled:
//
//     ""                 does not repeat
//     "daily"            every day
//     "weekly sat,tue"   every week on the named weekdays (sat sun mon tue wed thu fri)
//     "monthly 31"       every month on that day, or on the month's last day when it is shorter
//     "yearly 12/30"     every year on that month and day, the same way
//     "every 10 days"    every N days
struct Recurrence {
    enum class Kind { none, daily, weekly, monthly, yearly, every_n_days };

    Kind kind = Kind::none;
    int weekdays = 0;   // weekly: bit 0 for Saturday ... bit 6 for Friday, as the calendar shows them
    int month = 0;      // yearly: 1 to 12
    int day = 0;        // monthly and yearly: 1 to 31
    int interval = 0;   // every_n_days: 1 to max_interval

    static constexpr int max_interval = 999;

    bool repeats() const { return kind != Kind::none; }
    // Whether the fields make a rule that has a next date (a weekly rule names a weekday, a
    // yearly day exists in its month in some year, ...). `none` is valid.
    bool is_valid() const;

    // The stored text; "" for `none`.
    QString to_text() const;
    // The rule of a stored text. NULL, empty or blank text is `none`; text that is no rule of
    // this program (written by hand, or by a later version) gives nothing, and such a task is
    // treated as not repeating.
    static std::optional<Recurrence> from_text(const QString &stored);

    // The rule in words, for the windows: "هر هفته، شنبه و سه‌شنبه". Empty for `none`.
    QString describe() const;

    // The first day of the rule strictly after `after`; nothing for `none`, for an invalid rule
    // and past the calendar's range.
    std::optional<JalaliDate> next_after(const JalaliDate &after) const;

    // The day the next occurrence of a task dated `occurrence` falls on when it is done on
    // `done_day`: the first day of the rule after its own date that is not already past, so work
    // done late does not leave a trail of overdue copies behind it.
    std::optional<JalaliDate> next_occurrence(const JalaliDate &occurrence, const JalaliDate &done_day) const;

    bool operator==(const Recurrence &) const = default;
};

// The names of the weekdays, 0 for Saturday ... 6 for Friday, and of the Jalali months, 1 to 12.
QString weekday_name(int weekday);
QString jalali_month_name(int month);
