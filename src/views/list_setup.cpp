#include "views/list_setup.h"

#include "forms/messages.h"
#include "views/task_card_delegate.h"
#include "views/task_list_model.h"

#include <QItemSelectionModel>
#include <QListView>
#include <QScrollBar>
#include <utility>

namespace view_parts {

TaskItemDelegate *set_up_card_list(QListView *list, TaskListModel *model, const CardLook &look)
{
    // Rows follow the viewport's width and wrap their long lines.
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setResizeMode(QListView::Adjust);
    // Cards are tall: scrolling by whole rows would jump by a card at a time.
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setWordWrap(true);
    // Cards of one height are laid out without asking any row: a list of a million is laid out,
    // and scrolled to its end, at once.
    list->setUniformItemSizes(look.one_height);
    // Its look, the scroll bar's too, is the application style sheet's.
    list->setModel(model);
    auto *delegate = new TaskItemDelegate(look, list);
    list->setItemDelegate(delegate);
    // Queued: the view reads its pages from the event loop, where no box may open in between.
    QObject::connect(
        model, &TaskListModel::read_failed, list, [list](const QString &text) { show_read_failed(list->window(), text); },
        Qt::QueuedConnection);
    return delegate;
}

void relayout_cards(QListView *list)
{
    list->doItemsLayout();
    list->viewport()->update();
}

std::optional<int> selected_task(const QAbstractItemView *list)
{
    // The selected row, never merely the current one: after Tab into the list, or a Ctrl+click
    // that deselects, the current row is one the user did not pick.
    const QModelIndexList selected = list->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return std::nullopt;
    return selected.first().data(card_role::task_id).toInt();
}

void show_keeping_place(QListView *list, TaskListModel *model, std::unique_ptr<TaskListReader> reader,
                        std::function<TaskCard(const TaskRow &)> make_card)
{
    const ListPlace place = place_of(list, model);
    model->show_list(std::move(reader), std::move(make_card));
    return_to(list, model, place);
}

ListPlace place_of(const QListView *list, const TaskListModel *model)
{
    ListPlace place;
    place.selected = selected_task(list).value_or(0);
    place.current = model->task_at(list->currentIndex().row());
    place.scrolled = list->verticalScrollBar()->value();
    place.shown = model->loaded();
    // A list that knows its whole length keeps the task at the top of the view there, so a row
    // that came or went above it does not shift what the user reads.
    const QModelIndex top = list->indexAt(QPoint(list->viewport()->width() / 2, 0));
    place.top_task = model->knows_whole_length() ? model->task_at(top.row()) : 0;
    place.top_offset = top.isValid() ? -list->visualRect(top).top() : 0;
    return place;
}

void return_to(QListView *list, TaskListModel *model, const ListPlace &place)
{
    // As far down as the user had read, so the place they were at is there again.
    model->load_at_least(place.shown);
    if (const int row = model->row_of(place.current); place.current != 0 && row >= 0)
        list->selectionModel()->setCurrentIndex(model->index(row), QItemSelectionModel::NoUpdate);
    if (const int row = model->row_of(place.selected); place.selected != 0 && row >= 0)
        list->selectionModel()->select(model->index(row), QItemSelectionModel::ClearAndSelect);
    list->doItemsLayout();
    if (const int row = model->row_of(place.top_task); place.top_task != 0 && row >= 0) {
        list->scrollTo(model->index(row), QAbstractItemView::PositionAtTop);
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->value() + place.top_offset);
        return;
    }
    list->verticalScrollBar()->setValue(place.scrolled);
}

const QString card_separator = QStringLiteral("     |     ");

} // namespace view_parts
