#include "views/card_actions.h"

#include "forms/edit_task.h"
#include "forms/followup_form.h"
#include "forms/messages.h"
#include "forms/task_form.h"
#include "store/change_notice.h"
#include "store/connection.h"
#include "store/task_writes.h"
#include "ui/window_sizing.h"
#include "views/held_forms.h"
#include "views/task_detail.h"
#include "views/task_list_model.h"
#include "views/undo_strip.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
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
    // The change notice reloads the view; the saved form's own word hands the keyboard back to
    // the view it was opened from, once the form has closed.
    QObject::connect(form, &TaskForm::task_saved, _view, [view = _view] { form_parts::show_in_front(view); },
                     Qt::QueuedConnection);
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
    // A follow-up logged there closes it; its undo is offered here, as after one logged from a card.
    QObject::connect(detail_window, &TaskDetail::undo_offered, _undo,
                     [this](const QString &what, const UndoStep &step) { _undo->offer(what, step); });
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

} // namespace view_parts
