#include "views/view_parts.h"


#include "forms/edit_task.h"
#include "forms/followup_form.h"
#include "forms/messages.h"
#include "forms/task_form.h"
#include "store/change_notice.h"
#include "store/connection.h"
#include "store/task_writes.h"
#include "ui/escape_key.h"
#include "ui/window_sizing.h"
#include "views/task_card_delegate.h"
#include "views/task_detail.h"
#include "views/task_list_model.h"
#include "views/undo_strip.h"

#include <QApplication>
#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <utility>

namespace view_parts {

CardActions::CardActions(QWidget *view, std::function<void(int task_id)> show_change)
    : _view(view), _undo(new UndoStrip(view)), _show_change(std::move(show_change))
{
    // A write made anywhere, in this view or in any other window, is shown at once.
    _notice = QObject::connect(&ChangeNotice::instance(), &ChangeNotice::tasks_changed, view,
                               [this](int task_id) { _show_change(task_id); });
}

CardActions::~CardActions()
{
    // The view outlives this member by its base destructors; no notice reaches it then.
    QObject::disconnect(_notice);
    // The forms have no parent; the view lets go of them as it would on opening newer ones.
    release_form(followup_form);
    release_form(task_form);
}

void CardActions::handle(CardAction action, int task_id)
{
    switch (action) {
    case CardAction::followup:
        open_followup(task_id);
        break;
    case CardAction::done:
        mark_task_done(task_id);
        break;
    case CardAction::detail:
        open_detail(task_id);
        break;
    case CardAction::edit:
        open_edit(task_id);
        break;
    case CardAction::remove:
        // Only the all-tasks view deletes, and it does so itself.
        break;
    }
}

void CardActions::open_followup(int task_id)
{
    auto *form = new FollowUpForm(task_id, _view);
    replace_form(followup_form, form);
    QObject::connect(form, &FollowUpForm::saved, _undo,
                     [this, form] { _undo->offer(undo_texts::followed_up, form->last_undo()); });
    form_parts::show_in_front(form);
}

void CardActions::open_new_task(const QString &selected_date)
{
    auto *form = new TaskForm(selected_date, _view);
    replace_form(task_form, form);
    form_parts::show_in_front(form);
}

void CardActions::mark_task_done(int task_id)
{
    // A task already done keeps the day it was done on. The change notice reloads the view after
    // a write; a stale card (done or deleted elsewhere) is caught up here.
    WriteReport report;
    const std::optional<WriteResult> result =
        run_task_write(_view, [&] { return ::mark_task_done(task_id, &report); });
    if (result && *result != WriteResult::written)
        _show_change(task_id);
    if (result == WriteResult::written)
        _undo->offer(undo_texts::done, report.undo);
}

void CardActions::offer_undo(const QString &what, const UndoStep &step) { _undo->offer(what, step); }

void CardActions::open_detail(int task_id)
{
    // It deletes itself on close; the newest is held. A task it found done or reopened elsewhere
    // meanwhile, which sent no notice here, brings its card up to date here too.
    detail_window = new TaskDetail(task_id, _view);
    QObject::connect(detail_window, &TaskDetail::task_changed, _view, [this, task_id] { _show_change(task_id); });
    form_parts::show_in_front(detail_window);
}

void CardActions::open_edit(int task_id)
{
    auto *form = new EditTask(task_id, _view);
    // Destroyed when it closes, saved or not.
    form->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(form, &EditTask::saved, _undo,
                     [this, form] { _undo->offer(undo_texts::edited, form->last_undo()); });
    form_parts::show_in_front(form);
}

void CardActions::open_detail(const QModelIndex &row)
{
    if (const int task_id = row.data(card_role::task_id).toInt(); task_id != 0)
        open_detail(task_id);
}

void CardActions::open_selected_detail(const QAbstractItemView *list)
{
    const QModelIndexList selected = list->selectionModel()->selectedRows();
    if (!selected.isEmpty())
        open_detail(selected.first());
}

void add_card_shortcuts(QWidget *view, QAbstractItemView *list, std::function<void()> open_selected,
                        std::function<void()> open_new_task, std::function<void()> reload)
{
    for (const QKeySequence &key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto *open = new QShortcut(key, list, nullptr, nullptr, Qt::WidgetShortcut);
        QObject::connect(open, &QShortcut::activated, view, open_selected);
    }
    QObject::connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), view), &QShortcut::activated, view,
                     std::move(open_new_task));
    QObject::connect(new QShortcut(QKeySequence(Qt::Key_F5), view), &QShortcut::activated, view, std::move(reload));
    close_on_escape(view);
}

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

QString title_in_question(const QString &title)
{
    // Narrower than the boxes' text minimum (300 px and more) with its quotation marks, so a
    // title on a line of its own is never cut by the box, and beside a short question it keeps
    // the box far under the screen's width.
    constexpr int title_width = 220;
    QFont font = QApplication::font();
    font.setPixelSize(14);
    // Every run of line breaks and spaces becomes one space: a title of several lines is one.
    const QString one_line = title.simplified();
    return QFontMetrics(font).elidedText(one_line, Qt::ElideRight, title_width);
}

} // namespace view_parts
