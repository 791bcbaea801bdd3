#pragma once

#include "calendar/jalali_calendar.h"

#include <QApplication>
#include <QGridLayout>
#include <QList>
#include <QWidget>

// The windows a case has opened: forms and detail windows are top-level windows of their own,
// found among the application's, in the order it lists them (the newest last).
namespace test_windows {

// The top-level windows of one kind now open, shown or hidden.
template <class Window>
QList<Window *> open_windows()
{
    QList<Window *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<Window *>(widget))
            windows << window;
    return windows;
}

// The newest top-level window of one kind, shown or hidden; null when none is open.
template <class Window>
Window *newest_window()
{
    const QList<Window *> windows = open_windows<Window>();
    return windows.isEmpty() ? nullptr : windows.last();
}

// The top-level windows of one kind now shown.
template <class Window>
QList<Window *> shown_windows()
{
    QList<Window *> windows;
    for (Window *window : open_windows<Window>())
        if (window->isVisible())
            windows << window;
    return windows;
}

// How many tasks the calendar dialog shows as due on `day` of its month; -1 when the day is not
// in its grid.
inline int calendar_due_count(const QWidget *calendar, int day)
{
    const auto *grid = calendar->findChild<QGridLayout *>(QStringLiteral("daysLayout"));
    for (int i = 0; i < grid->count(); ++i) {
        const auto *button = qobject_cast<DayButton *>(grid->itemAt(i)->widget());
        if (button && button->day() == day)
            return button->due_count();
    }
    return -1;
}

} // namespace test_windows
