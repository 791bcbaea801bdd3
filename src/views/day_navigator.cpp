/*
 * Keeps the shown day and its counts, adjusting them by one card's change when that change and the
 * old counts are known, else counting again.
 */
#include "views/day_navigator.h"

#include "store/clock.h"

#include <exception>
#include <utility>

DayNavigator::DayNavigator(std::function<void(const DayCounts &)> show_counts)
    : _day(app_clock::today()), _show_counts(std::move(show_counts))
{
}

void DayNavigator::show(const DayCounts &counts)
{
    _counts = counts;
    _show_counts(counts);
}

void DayNavigator::count()
{
    try {
        show(day_counts(_day.to_string(), app_clock::today_string()));
    } catch (const std::exception &) {
        _counts.reset();
    }
}

void DayNavigator::follow(const TaskListModel::CardChange &change)
{
    if (change.known && _counts)
        show(day_counts_after(*_counts, change.before, change.after));
    else
        count();
}

bool DayNavigator::follow_the_clock()
{
    const JalaliDate today = app_clock::today();
    // With the 4th shown and last seen as today, a clock at the 5th moves the day; with the 3rd
    // shown it stays. The first look never moves it.
    const bool moved = _today_at_last_look && _day == *_today_at_last_look && today != *_today_at_last_look;
    if (moved)
        _day = today;
    _today_at_last_look = today;
    return moved;
}
