#include "views/card_list.h"

#include "store/connection.h"
#include "views/list_setup.h"

#include <QListView>
#include <exception>
#include <utility>

CardList::CardList(QListView *list, TaskListModel *model, std::function<void(const QString &)> tell_failure)
    : _list(list), _model(model), _tell_failure(std::move(tell_failure))
{
}

bool CardList::show(const ReadList &read, TaskListModel::CardMaker make_card, bool same_list)
{
    try {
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
    try {
        return _model->refresh_task(task_id);
    } catch (const DbError &error) {
        _tell_failure(error.text());
        return std::nullopt;
    }
}
