#pragma once

#include "views/card_action.h"

#include <QPointer>
#include <QString>
#include <functional>

class FollowUpForm;
class QAbstractItemView;
class QModelIndex;
class QWidget;
class TaskDetail;
class TaskForm;
class UndoStrip;
struct UndoStep;

namespace view_parts {

// The windows a view opens from its cards and its new-task command, held through QPointer, and
// the card's done write. The view's undo strip is made here, for the view to place: after the
// done, and after a follow-up or an edit saved in a form opened from here, it offers the undo. After a committed write anywhere (the store's change notice) and after a
// write that found its card stale, `show_change` is called with the task that changed
// (ChangeNotice::several_tasks for many); the forms still held are let go of with the view.
class CardActions {
public:
    CardActions(QWidget *view, std::function<void(int task_id)> show_change);
    ~CardActions();
    CardActions(const CardActions &) = delete;
    CardActions &operator=(const CardActions &) = delete;

    // A card's button: the follow-up form or the done write; the views' cards offer no other.
    void handle(CardAction action, int task_id);
    void open_followup(int task_id);
    void open_new_task(const QString &selected_date = QString());
    void mark_task_done(int task_id);
    // The detail window of a task, and the edit form, each a window of its own that goes when it
    // is closed; an older one stays open.
    void open_detail(int task_id);
    void open_edit(int task_id);
    // The detail window of a card; nothing for no row or the placeholder row.
    void open_detail(const QModelIndex &row);
    // The detail window of the list's selected card, if one is selected.
    void open_selected_detail(const QAbstractItemView *list);

    UndoStrip *undo_strip() const { return _undo; }
    // Offers the undo of an action the view made itself (a delete, a new order).
    void offer_undo(const QString &what, const UndoStep &step);

private:
    QWidget *_view;
    UndoStrip *_undo;
    std::function<void(int)> _show_change;
    QMetaObject::Connection _notice;
    QPointer<TaskDetail> detail_window;
    QPointer<FollowUpForm> followup_form;
    QPointer<TaskForm> task_form;
};

} // namespace view_parts
