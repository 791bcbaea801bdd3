/*
 * Loads a card list in three ways over one model: a read shown at once, a later read left to the
 * model, and a one-card refresh after a write. The later read ends in the two signal handlers,
 * which hand the user's place over through _place. The other two catch read errors here and tell
 * them through _tell_failure.
 */
#include "views/card_list.h"

#include "store/connection.h"
#include "views/list_setup.h"

#include <QListView>
#include <QScrollBar>
#include <exception>
#include <utility>

CardList::CardList(QListView *list, TaskListModel *model, std::function<void(const QString &)> tell_failure)
    : _list(list), _model(model), _tell_failure(std::move(tell_failure))
{
    QObject::connect(model, &TaskListModel::reload_about_to_show, list,
                     [this] { _place = view_parts::place_of(_list, _model); });
    QObject::connect(model, &TaskListModel::reload_shown, list, [this] {
        if (!_place)
            return;
        // Emptied as it is taken, so a reload_shown with no new place before it cannot go back to
        // an old one.
        const view_parts::ListPlace place = *std::exchange(_place, std::nullopt);
        // A whole list reads no page here: nothing can fail.
        view_parts::return_to(_list, _model, place);
    });
}

void CardList::reload(const ReadList &read, TaskListModel::CardMaker make_card)
{
    _model->reload_later(read, std::move(make_card));
}

bool CardList::show(const ReadList &read, TaskListModel::CardMaker make_card, bool same_list)
{
    try {
        // read() is called inside the try, so an error in making the reader is told like one in
        // showing its list.
        if (same_list)
            view_parts::show_keeping_place(_list, _model, read(), std::move(make_card));
        else
            _model->show_list(read(), std::move(make_card));
    } catch (const DbError &error) {
        _load_failed = true;
        _tell_failure(error.text());
        return false;
    } catch (const std::exception &error) {
        _load_failed = true;
        _tell_failure(QString::fromLocal8Bit(error.what()));
        return false;
    }
    _load_failed = false;
    return true;
}

std::optional<TaskListModel::CardChange> CardList::refresh(int task_id)
{
    // A list that knows its whole length keeps the task at the top of the view where it is, so a
    // card that comes or goes above it does not shift what the user reads.
    const bool keep_top = _model->knows_whole_length();
    const view_parts::ListPlace place = keep_top ? view_parts::place_of(_list, _model) : view_parts::ListPlace{};
    std::optional<TaskListModel::CardChange> change;
    try {
        change = _model->refresh_task(task_id);
    } catch (const DbError &error) {
        _tell_failure(error.text());
        return std::nullopt;
    }
    // The written task is no anchor, as its own card may have moved; 0 means no task to hold on
    // to.
    if (keep_top && place.top_task != 0 && place.top_task != task_id) {
        if (const int row = _model->row_of(place.top_task); row >= 0) {
            _list->scrollTo(_model->index(row), QAbstractItemView::PositionAtTop);
            // scrollTo lines up the card's top edge; the offset restores the part scrolled past. A
            // card whose top stood at -30 gave an offset of 30, so the bar goes 30 further.
            _list->verticalScrollBar()->setValue(_list->verticalScrollBar()->value() + place.top_offset);
        }
    }
    return change;
}
