#pragma once

#include "store/clock.h"
#include "support/test_windows.h"
#include "views/task_card_delegate.h"

#include <QApplication>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QList>
#include <QListView>
#include <QPointer>
#include <QTest>
#include <QString>
#include <QThreadPool>
#include <QWidget>

// What the view tests share: the end of each case and the look into the windows a view opened.
namespace views_fixture {

// Deletes every top-level window a case left open (forms opened from a window are top-level
// windows of their own), lets the lists they were still reading off the GUI thread end, so that
// none reads into the next case's data folder, and gives the clock back.
inline void end_case()
{
    QList<QPointer<QWidget>> windows;
    for (QWidget *widget : QApplication::topLevelWidgets())
        windows << widget;
    for (const QPointer<QWidget> &window : windows)
        delete window.data();
    QThreadPool::globalInstance()->waitForDone();
    app_clock::reset();
}

// Runs the deletes a closed window asked for, and what they set off.
inline void flush_deletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

using test_windows::open_windows;

// Shows `view` as the active window, as a user's keys find it; false when it never became active.
inline bool show_active(QWidget *view)
{
    view->show();
    QApplication::setActiveWindow(view);
    return QTest::qWaitForWindowActive(view);
}

// Makes row `row` of `list` current, and selected as a click selects it unless `selection` says
// otherwise (NoUpdate: current only, as after Tab into the list).
inline void set_current_row(QListView *list, int row,
                            QItemSelectionModel::SelectionFlags selection = QItemSelectionModel::ClearAndSelect)
{
    list->selectionModel()->setCurrentIndex(list->model()->index(row, 0), selection);
}

// Gives `list` the focus with its first row current: selected too, or current only, as after
// Tab into the list.
inline void focus_first_row(QListView *list, bool selected)
{
    list->setFocus();
    set_current_row(list, 0, selected ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::NoUpdate);
}

// A card row by its title (its first line after the symbol), the placeholder row by its text.
inline QString title_of(const QModelIndex &row)
{
    const QString text = row.data(Qt::DisplayRole).toString();
    return row.data(card_role::task_id).isValid() ? text.section(QLatin1Char('\n'), 0, 0).section(QStringLiteral("  "), 1)
                                                  : text;
}

// Every row of `list`, top to bottom.
inline QList<QModelIndex> rows_of(const QListView *list)
{
    QList<QModelIndex> rows;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        rows << list->model()->index(row, 0);
    return rows;
}

// The titles of the rows of `list`, the placeholder by its text.
inline QStringList titles_of(const QListView *list)
{
    QStringList titles;
    for (const QModelIndex &row : rows_of(list))
        titles << title_of(row);
    return titles;
}

} // namespace views_fixture
