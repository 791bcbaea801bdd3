#pragma once

#include <QApplication>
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

} // namespace test_windows
