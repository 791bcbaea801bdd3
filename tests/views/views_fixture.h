#pragma once

#include "store/clock.h"
#include "views/task_card_delegate.h"

#include <QApplication>
#include <QCoreApplication>
#include <QList>
#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <QString>
#include <QWidget>

// What the view tests share: the end of each case and the look into the windows a view opened.
namespace views_fixture {

// Deletes every top-level window a case left open (forms opened from a window are top-level
// windows of their own) and gives the clock back.
inline void end_case()
{
    QList<QPointer<QWidget>> windows;
    for (QWidget *widget : QApplication::topLevelWidgets())
        windows << widget;
    for (const QPointer<QWidget> &window : windows)
        delete window.data();
    app_clock::reset();
}

// Runs the deletes a closed window asked for, and what they set off.
inline void flush_deletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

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

// Shows `view` as the active window, as a user's keys find it; false when it never became active.
inline bool show_active(QWidget *view)
{
    view->show();
    QApplication::setActiveWindow(view);
    return QTest::qWaitForWindowActive(view);
}

// Gives `list` the focus with its first row current: selected too, or current only, as after
// Tab into the list.
inline void focus_first_row(QListWidget *list, bool selected)
{
    list->setFocus();
    if (selected)
        list->setCurrentRow(0);
    else
        list->setCurrentRow(0, QItemSelectionModel::NoUpdate);
}

// A card row by its title (its first line after the symbol), the placeholder row by its text.
inline QString title_of(const QListWidgetItem *item)
{
    return item->data(card_role::task_id).isValid()
               ? item->text().section(QLatin1Char('\n'), 0, 0).section(QStringLiteral("  "), 1)
               : item->text();
}

} // namespace views_fixture
