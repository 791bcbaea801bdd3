#pragma once

#include "views/task_list_model.h"
#include "views/list_setup.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QListView;

// The loading of a card list, which the day view, the all-tasks view and the desktop agenda
// build on: a whole reload that keeps the place of the same list read again, and the one-card
// refresh after a write. A list that cannot be read keeps what it showed, and `tell_failure`
// gets the engine's text (a warning box in the views, a text in place of the cards in the agenda).
class CardList {
public:
    using ReadList = std::function<std::unique_ptr<TaskListReader>()>;

    CardList(QListView *list, TaskListModel *model, std::function<void(const QString &)> tell_failure);

    // Reads the list `read` gives and shows it with the cards `make_card` makes. `same_list`
    // keeps the selected task selected and the list scrolled where it was; otherwise the list
    // starts at its top. False when it could not be read.
    bool show(const ReadList &read, TaskListModel::CardMaker make_card, bool same_list);
    // A list that knows its whole length, read again off the GUI thread: the rows shown stay until
    // the new list is known, which then keeps the selected and current tasks and the task at the
    // top of the view. A failure is told by the model's read_failed.
    void reload(const ReadList &read, TaskListModel::CardMaker make_card);
    // After a write to `task_id`: only its card changes, moves or goes. No value after a failure.
    std::optional<TaskListModel::CardChange> refresh(int task_id);

    // Whether the last reload failed.
    bool load_failed() const { return _load_failed; }

private:
    QListView *_list;
    TaskListModel *_model;
    std::function<void(const QString &)> _tell_failure;
    bool _load_failed = false;
    // Where the user was when a reload's list came, kept while it is swapped in.
    std::optional<view_parts::ListPlace> _place;
};
