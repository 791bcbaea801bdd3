#pragma once

#include "store/day_lists.h"
#include "store/jalali.h"
#include "views/task_list_model.h"

#include <functional>
#include <optional>

// The day a window shows and the counts of that day's groups, which the day view and the desktop
// widget share: the day moves by one or back to today, and the counts are read afresh on a
// reload and follow a single card after a write, so one write costs no counting.
class DayNavigator {
public:
    // `show_counts` puts counts on screen, in the window's own words.
    explicit DayNavigator(std::function<void(const DayCounts &)> show_counts);

    const JalaliDate &day() const { return _day; }
    void set_day(const JalaliDate &day) { _day = day; }
    JalaliDate day_before() const { return _day.add_days(-1); }
    JalaliDate day_after() const { return _day.add_days(1); }

    // Counts the day afresh. A count that fails leaves the shown counts on screen and forgets
    // them, so that the next change counts afresh.
    void count();
    // After a write to one task: the counts follow its card when where it stood is known, else
    // they are counted afresh.
    void follow(const TaskListModel::CardChange &change);

    // Moves a day that was today at the last look to the new today once the date has changed (a
    // window that lives through midnight); a day the user moved to stays. True when it moved.
    bool follow_the_clock();
    // Whether the clock was looked at yet, that is whether the window has loaded.
    bool loaded_once() const { return _today_at_last_look.has_value(); }

private:
    void show(const DayCounts &counts);

    JalaliDate _day;
    std::function<void(const DayCounts &)> _show_counts;
    std::optional<DayCounts> _counts;   // as shown
    std::optional<JalaliDate> _today_at_last_look;
};
