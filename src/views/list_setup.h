#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QAbstractItemView;
class QListView;
class TaskItemDelegate;
class TaskListModel;
class TaskListReader;
struct CardLook;
struct TaskCard;
struct TaskRow;

// How the day view and the all-tasks view set up and refill their card lists.
namespace view_parts {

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

} // namespace view_parts
