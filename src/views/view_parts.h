#pragma once

#include "views/card_action.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class FollowUpForm;
class QColor;
class QIcon;
class QPushButton;
class QSize;
class QAbstractItemView;
class QListView;
class QModelIndex;
class TaskDetail;
class TaskForm;
class TaskItemDelegate;
class TaskListModel;
class TaskListReader;
class UndoStrip;
struct UndoStep;
struct TaskCard;
struct CardLook;
struct TaskRow;

// What the views share: the windows they open and, for the day view and the all-tasks view, the
// card list they show and its rows.
namespace view_parts {

// Lets go of a form the view held. The forms only hide when closed, so a hidden one is deleted
// now; one still on screen may hold the user's typing, so it stays and goes away when closed.
inline void release_form(QWidget *form)
{
    if (!form)
        return;
    if (form->isVisible())
        form->setAttribute(Qt::WA_DeleteOnClose);
    else
        form->deleteLater();
}

// Keeps `fresh` as the newest form of its kind, releasing the one held before.
template <class Form>
void replace_form(QPointer<Form> &held, Form *fresh)
{
    if (held && held != fresh)
        release_form(held);
    held = fresh;
}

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

// The shortcuts both views answer: Return and Enter on the list open the selected card's detail
// window, Ctrl+N a new task, F5 reloads, Escape closes the view.
void add_card_shortcuts(QWidget *view, QAbstractItemView *list, std::function<void()> open_selected,
                        std::function<void()> open_new_task, std::function<void()> reload);

// Gives `list` the card list's scrolling and wrapping, `model` and a delegate that paints its
// rows as cards of `look`; a page that cannot be read is told in the list's window.
TaskItemDelegate *set_up_card_list(QListView *list, TaskListModel *model, const CardLook &look);

// Lays the cards out again after a layout pass changed their width or font.
void relayout_cards(QListView *list);

// The task of the list's selected row: no value when none is selected, 0 for the placeholder.
std::optional<int> selected_task(const QAbstractItemView *list);

// Shows `reader`'s list in `model` where `list` shows it, keeping the selected task selected and
// the list scrolled where it was: as many rows are read as were shown. Throws DbError: a list
// whose first page cannot be read leaves what was shown; one whose later pages cannot be read
// shows what could be.
void show_keeping_place(QListView *list, TaskListModel *model, std::unique_ptr<TaskListReader> reader,
                        std::function<TaskCard(const TaskRow &)> make_card);

// Where the user is in a card list, by task rather than by pixel: the selected and current
// tasks, the task at the top of the view and how far it is scrolled past, and how far down the
// list was read.
struct ListPlace {
    int selected = 0;
    int current = 0;
    int scrolled = 0;
    int shown = 0;
    int top_task = 0;
    int top_offset = 0;
};
ListPlace place_of(const QListView *list, const TaskListModel *model);
// Brings `list` back to `place` after its model showed the list again: as many rows read as
// were, the same tasks selected and current, and the same task at the top where the list knows
// its whole length (else the same scroll). Throws DbError when a later page cannot be read.
void return_to(QListView *list, TaskListModel *model, const ListPlace &place);

// Splits the parts of one line of a card.
extern const QString card_separator;

// A task's title as a question box names it: on one line, and cut with "…" at 220 px of the
// boxes' 14 px text, so the box stays a sane width. Shown as plain text like the rest of the
// question.
QString title_in_question(const QString &title);

} // namespace view_parts
