#include "views/task_list_model.h"

#include "views/card_access.h"

#include "store/connection.h"
#include "store/recurrence.h"
#include "store/task_writes.h"
#include "store/vocabulary.h"

#include <QMetaObject>
#include <QMutex>
#include <QSet>
#include <QThreadPool>
#include <algorithm>
#include <utility>
#include <vector>

CardState card_state_for(bool done, bool overdue, const QString &status)
{
    if (done)
        return CardState::done;
    if (overdue)
        return CardState::overdue;
    return status == task_status::waiting ? CardState::waiting : CardState::open;
}

namespace {

// A rule this program cannot read shows as none.
QString repeats_of(const TaskRow &row)
{
    return row.recurrence.isEmpty() ? QString()
                                    : Recurrence::from_text(row.recurrence).value_or(Recurrence{}).describe();
}

} // namespace

TaskListModel::TaskListModel(QString placeholder, bool movable, QObject *parent, ListReach reach)
    : QAbstractListModel(parent), _placeholder(std::move(placeholder)), _movable(movable), _reach(reach)
{
}

// A list read off the GUI thread, shared by the model and the reading thread: the model lets go
// of it (no receiver) when it is destroyed or a newer list is shown, and the reader hands its
// keys over only under the lock, while there is one.
struct TaskListModel::Search {
    std::atomic<bool> stop{false};
    QMutex lock;
    TaskListModel *receiver = nullptr;
    bool reload = false;   // the list shown read again: swapped in whole, keeping the view's place
    ListKeys shown;        // a reload's list as it was shown when the reload began
    bool same = false;     // a reload found the keys shown
};

TaskListModel::~TaskListModel() { cancel_search(); }

void TaskListModel::cancel_search()
{
    if (!_search)
        return;
    QMutexLocker locked(&_search->lock);
    _search->receiver = nullptr;
    _search->stop = true;
    locked.unlock();
    _search.reset();
}

void TaskListModel::show_list_later(std::function<std::unique_ptr<TaskListReader>()> read, CardMaker make_card)
{
    start_reading(std::move(read), std::move(make_card), false);
}

void TaskListModel::reload_later(std::function<std::unique_ptr<TaskListReader>()> read, CardMaker make_card)
{
    start_reading(std::move(read), std::move(make_card), true);
}

void TaskListModel::start_reading(std::function<std::unique_ptr<TaskListReader>()> read, CardMaker make_card,
                                  bool reload)
{
    cancel_search();
    auto search = std::make_shared<Search>();
    search->receiver = this;
    search->reload = reload;
    // Shared, not copied: the thread only compares with it.
    if (reload)
        search->shown = _keys;
    _search = search;
    if (reload && _reach == ListReach::whole && _list) {
        // At once, while the list's keys are read: the cards on screen are read again, and only
        // they, as they are painted.
        ++_round;
        if (rowCount() > 0)
            emit dataChanged(index(0), index(rowCount() - 1));
    }
    _make_card_later = std::move(make_card);
    QThreadPool::globalInstance()->start([search, read = std::move(read)] {
        std::shared_ptr<TaskListReader> reader;
        const auto hand_over = [&](const ListKeys &keys, bool whole, const QString &failure) {
            QMutexLocker locked(&search->lock);
            if (!search->receiver)
                return;
            // Queued to the model's thread; a model destroyed meanwhile takes its calls with it.
            TaskListModel *model = search->receiver;
            QMetaObject::invokeMethod(
                model, [model, search, reader, keys, whole, failure] { model->take_keys(search, reader, keys, whole, failure); },
                Qt::QueuedConnection);
        };
        // No exception leaves this thread: a failure is handed over as text.
        try {
            reader = read();
            // A reload shows nothing of the new list before all of it is known: a first page would
            // replace the rows the user is reading.
            const auto first_page = [&](const ListKeys &first) { hand_over(first, false, {}); };
            const ListKeys keys = search->reload
                ? reader->all_keys(&search->stop)
                : reader->all_keys(&search->stop, first_page);
            // Told here, where it costs the GUI thread nothing: most reloads find the list as it was.
            search->same = search->reload && keys == search->shown;
            search->shown = {};
            if (!search->stop)
                hand_over(keys, true, {});
        } catch (const DbError &error) {
            hand_over({}, true, error.text().isEmpty() ? QStringLiteral("?") : error.text());
        } catch (const std::exception &error) {
            hand_over({}, true, QString::fromLocal8Bit(error.what()));
        }
    });
}

void TaskListModel::take_keys(const std::shared_ptr<Search> &search, const std::shared_ptr<TaskListReader> &reader,
                              const ListKeys &keys, bool whole, const QString &failure)
{
    // An older list's keys never replace a newer one's.
    if (search != _search)
        return;
    if (!failure.isEmpty()) {
        _search.reset();
        emit read_failed(failure);
        return;
    }
    if (search->reload && search->same) {
        // The same rows in the same order: they stay, their cards read again since the reload
        // began. The tasks written meanwhile are each brought in again.
        _list = reader;
        _make_card = _make_card_later;
        _stalled = false;
        _search.reset();
        refresh_changed_meanwhile();
        emit list_shown();
        return;
    }
    if (search->reload) {
        // The cards read since the reload began stay: they are as fresh as its keys.
        emit reload_about_to_show();
        beginResetModel();
        _list = reader;
        _make_card = _make_card_later;
        _keys = keys;
        _stalled = false;
        _at_end = true;
        endResetModel();
        _search.reset();
        refresh_changed_meanwhile();
        emit reload_shown();
        emit list_shown();
        return;
    }
    bool goes_on = _list == reader && _keys.size() <= keys.size();
    for (qsizetype row = 0; goes_on && row < _keys.size(); ++row)
        goes_on = _keys.id_at(row) == keys.id_at(row);
    if (goes_on && !_keys.isEmpty()) {
        // The first page is shown: the rest comes after it.
        if (keys.size() > _keys.size()) {
            beginInsertRows(QModelIndex(), int(_keys.size()), int(keys.size()) - 1);
            _keys = keys;
            endInsertRows();
        }
    } else {
        beginResetModel();
        _list = reader;
        _make_card = _make_card_later;
        _keys = keys;
        _cache.clear();
        _stalled = false;
        _at_end = true;
        endResetModel();
    }
    if (whole) {
        _search.reset();
        refresh_changed_meanwhile();
        emit list_shown();
    }
}

void TaskListModel::refresh_changed_meanwhile()
{
    const QSet<int> changed = std::exchange(_changed_meanwhile, {});
    for (const int task_id : changed) {
        try {
            refresh_in_whole(task_id);
        } catch (const DbError &error) {
            emit read_failed(error.text());
            return;
        }
    }
}

void TaskListModel::show_list(std::unique_ptr<TaskListReader> list, CardMaker make_card)
{
    // What is read now wins over a list still being read.
    cancel_search();
    _changed_meanwhile.clear();
    if (_reach == ListReach::whole) {
        // The keys alone, before anything changes; the rows come as the view asks for them, so a
        // reload reads only what is on screen.
        ListKeys keys = list->all_keys();
        beginResetModel();
        _list = std::move(list);
        _make_card = std::move(make_card);
        _keys = std::move(keys);
        _cache.clear();
        _stalled = false;
        _at_end = true;
        endResetModel();
        return;
    }
    // Read before anything changes, so a list that cannot be read leaves the one shown.
    QList<TaskRow> rows = list->next(page_size);
    beginResetModel();
    _list = std::move(list);
    _make_card = std::move(make_card);
    _rows.clear();
    _early.clear();
    _stalled = false;
    _at_end = _list->at_end();
    for (TaskRow &row : rows) {
        TaskCard card = _make_card(row);
        QString repeats = repeats_of(row);
        _rows.append({std::move(row), std::move(card), std::move(repeats)});
    }
    endResetModel();
}

void TaskListModel::load_at_least(int count)
{
    if (_reach == ListReach::whole)
        return;
    while (_list && !_at_end && loaded() < count)
        read_page(std::max(page_size, count - loaded()));
}

void TaskListModel::clear()
{
    cancel_search();
    _changed_meanwhile.clear();
    beginResetModel();
    _list.reset();
    _rows.clear();
    _keys.clear();
    _cache.clear();
    _early.clear();
    _at_end = false;
    endResetModel();
}

bool TaskListModel::placeholder_shown() const
{
    return _list && loaded() == 0 && _at_end && !_placeholder.isEmpty();
}

const TaskListModel::Entry *TaskListModel::entry_at(int row) const
{
    if (_reach == ListReach::paged)
        return &_rows.at(row);
    const int id = _keys.id_at(row);
    auto found = _cache.find(id);
    if (found == _cache.end() || found->read_in != _round) {
        read_page_of(row);
        // A row that could not be read again shows as it was read before.
        found = _cache.find(id);
        if (found == _cache.end())
            return nullptr;
    }
    found->used = ++_uses;
    return &found->entry;
}

void TaskListModel::read_page_of(int row) const
{
    if (_stalled || !_list)
        return;
    // The page around the row, less what is read already: one bounded statement.
    const int first = row / page_size * page_size;
    const int last = std::min(first + page_size, int(_keys.size()));
    QList<ListKey> wanted;
    for (int at = first; at < last; ++at) {
        const auto cached = _cache.constFind(_keys.id_at(at));
        if (cached == _cache.cend() || cached->read_in != _round)
            wanted << _keys.at(at);
    }
    QList<TaskRow> rows;
    try {
        rows = _list->rows_of(wanted);
    } catch (const DbError &error) {
        // Asked from a paint: the failure is told from the event loop, once.
        _stalled = true;
        emit const_cast<TaskListModel *>(this)->read_failed(error.text());
        return;
    }
    QSet<int> read;
    for (const TaskRow &found : std::as_const(rows)) {
        read.insert(found.key.id);
        keep(found);
    }
    // Deleted since its key was read: a blank card until the change notice or the reload takes it
    // away, rather than a read on every paint; one read before keeps its card meanwhile.
    for (const ListKey &key : std::as_const(wanted)) {
        if (read.contains(key.id))
            continue;
        if (const auto earlier = _cache.find(key.id); earlier != _cache.end()) {
            earlier->read_in = _round;
            continue;
        }
        TaskRow gone;
        gone.key = key;
        _cache.insert(key.id, {Entry{gone, TaskCard{}, QString()}, ++_uses, _round});
    }
    forget_far();
}

void TaskListModel::keep(const TaskRow &row) const
{
    _cache.insert(row.key.id, {Entry{row, _make_card(row), repeats_of(row)}, ++_uses, _round});
}

void TaskListModel::forget_far() const
{
    if (_cache.size() <= cache_bound)
        return;
    // The rows asked for longest ago go, down to room for a page more: the page just read, and
    // those on screen, were asked for last.
    std::vector<quint64> uses;
    uses.reserve(_cache.size());
    for (const Cached &cached : std::as_const(_cache))
        uses.push_back(cached.used);
    const std::size_t drop = uses.size() - (cache_bound - page_size);
    std::nth_element(uses.begin(), uses.begin() + drop - 1, uses.end());
    const quint64 oldest_kept = uses[drop - 1] + 1;
    for (auto it = _cache.begin(); it != _cache.end();)
        it = it->used < oldest_kept ? _cache.erase(it) : std::next(it);
}

void TaskListModel::read_page(int count)
{
    QList<TaskRow> rows = _list->next(count);
    const bool end = _list->at_end();
    append(std::move(rows), end);
}

void TaskListModel::append(QList<TaskRow> rows, bool end)
{
    QList<Entry> fresh;
    for (TaskRow &row : rows) {
        // A card that a write brought in early is not shown twice when its page comes.
        if (!_early.isEmpty() && _early.remove(row.key.id))
            continue;
        TaskCard card = _make_card(row);
        QString repeats = repeats_of(row);
        fresh.append({std::move(row), std::move(card), std::move(repeats)});
    }
    if (!fresh.isEmpty()) {
        beginInsertRows(QModelIndex(), loaded(), loaded() + int(fresh.size()) - 1);
        for (Entry &entry : fresh)
            _rows.append(std::move(entry));
        endInsertRows();
    }
    if (!end || _at_end)
        return;
    if (!_rows.isEmpty()) {
        _at_end = true;
        return;
    }
    // The list turned out empty: the placeholder row comes in.
    beginResetModel();
    _at_end = true;
    endResetModel();
}

TaskListModel::CardChange TaskListModel::refresh_in_whole(int task_id)
{
    const std::optional<TaskRow> found = _list->find(task_id);
    const int old = row_of(task_id);
    const ListOrder order = _list->order();
    CardChange change;
    change.known = true;
    if (old >= 0)
        change.before = _keys.at(old);
    if (found)
        change.after = found->key;
    _cache.remove(task_id);
    if (old < 0 && !found)
        return change;
    if (!found) {
        if (_keys.size() == 1) {
            // The last card goes and the placeholder comes.
            beginResetModel();
            _keys.clear();
            endResetModel();
            return change;
        }
        beginRemoveRows(QModelIndex(), old, old);
        _keys.remove_at(old);
        endRemoveRows();
        return change;
    }
    keep(*found);
    forget_far();
    // The first row from `first` to `last` that does not stand before it: those rows are in order.
    const auto place_in = [&](int first, int last) {
        while (first < last) {
            const int mid = first + (last - first) / 2;
            if (comes_before(order, _keys.at(mid), found->key))
                first = mid + 1;
            else
                last = mid;
        }
        return first;
    };
    const int length = int(_keys.size());
    if (old < 0) {
        const int target = place_in(0, length);
        if (_keys.isEmpty()) {
            beginResetModel();
            _keys.insert(0, found->key);
            endResetModel();
            return change;
        }
        beginInsertRows(QModelIndex(), target, target);
        _keys.insert(target, found->key);
        endInsertRows();
        return change;
    }
    // Its place among the others: those above where it stood and those below are each in order.
    int target = place_in(0, old);
    if (target == old)
        target = place_in(old + 1, length) - 1;
    if (target != old) {
        beginMoveRows(QModelIndex(), old, old, QModelIndex(), target < old ? target : target + 1);
        _keys.move(old, target);
        endMoveRows();
    }
    _keys.replace(target, found->key);
    emit dataChanged(index(target), index(target));
    return change;
}

TaskListModel::CardChange TaskListModel::refresh_task(int task_id)
{
    if (_reach == ListReach::whole && _search)
        _changed_meanwhile.insert(task_id);
    if (!_list)
        return {};
    if (_reach == ListReach::whole)
        return refresh_in_whole(task_id);
    // What was read ahead may hold the card as it was.
    _list->read_afresh();
    const std::optional<TaskRow> found = _list->find(task_id);
    const int old = row_of(task_id);
    const ListOrder order = _list->order();
    CardChange change;
    change.known = old >= 0 || _at_end;
    if (old >= 0)
        change.before = _rows.at(old).row.key;
    if (found)
        change.after = found->key;

    // Where the rows shown reach: every row up to the last one shown has been read, so a card
    // that now stands before it is shown here; one after it comes with its page.
    int target = -1;
    if (found) {
        const bool reached = _at_end
            || (!_rows.isEmpty() && !comes_before(order, _rows.last().row.key, found->key));
        if (reached) {
            target = 0;
            for (int row = 0; row < loaded(); ++row) {
                if (row != old && comes_before(order, _rows.at(row).row.key, found->key))
                    ++target;
            }
        }
    }

    if (old < 0 && target < 0)
        return change;
    if (target < 0) {
        if (loaded() == 1 && _at_end) {
            // The last card goes and the placeholder comes.
            beginResetModel();
            _rows.clear();
                endResetModel();
            return change;
        }
        beginRemoveRows(QModelIndex(), old, old);
        _rows.removeAt(old);
        endRemoveRows();
        return change;
    }

    Entry entry{*found, _make_card(*found), repeats_of(*found)};
    if (old < 0) {
        if (placeholder_shown()) {
            beginResetModel();
            _rows.append(std::move(entry));
            _early.insert(task_id);
            endResetModel();
            return change;
        }
        beginInsertRows(QModelIndex(), target, target);
        _rows.insert(target, std::move(entry));
        _early.insert(task_id);
        endInsertRows();
        return change;
    }
    if (target != old) {
        // The destination counts the rows as they stand before the move.
        beginMoveRows(QModelIndex(), old, old, QModelIndex(), target < old ? target : target + 1);
        _rows.move(old, target);
        endMoveRows();
    }
    _rows[target] = std::move(entry);
    // Its page may bring it again, from the part of the list it now belongs to.
    _early.insert(task_id);
    emit dataChanged(index(target), index(target));
    return change;
}

int TaskListModel::task_at(int row) const
{
    if (row < 0 || row >= loaded())
        return 0;
    return _reach == ListReach::whole ? _keys.id_at(row) : _rows.at(row).row.key.id;
}

int TaskListModel::row_of(int task_id) const
{
    if (_reach == ListReach::whole && _list && _list->order() == ListOrder::newest_first) {
        // Newest first: the ids fall row by row.
        int first = 0, last = int(_keys.size());
        while (first < last) {
            const int mid = first + (last - first) / 2;
            if (_keys.id_at(mid) > task_id)
                first = mid + 1;
            else
                last = mid;
        }
        return first < int(_keys.size()) && _keys.id_at(first) == task_id ? first : -1;
    }
    if (_reach == ListReach::whole) {
        for (int row = 0; row < int(_keys.size()); ++row) {
            if (_keys.id_at(row) == task_id)
                return row;
        }
        return -1;
    }
    for (int row = 0; row < loaded(); ++row) {
        if (_rows.at(row).row.key.id == task_id)
            return row;
    }
    return -1;
}

bool TaskListModel::move_card(int from, int to)
{
    // A whole list is not ordered by hand.
    if (_reach == ListReach::whole || from < 0 || from >= loaded() || _rows.at(from).card.state == CardState::done)
        return false;
    to = std::clamp(to, 0, loaded());

    emit layoutAboutToBeChanged();
    const QModelIndexList persistent = persistentIndexList();
    QList<int> persistent_ids;
    for (const QModelIndex &index : persistent)
        persistent_ids << task_at(index.row());

    _rows.move(from, to > from ? to - 1 : to);
    std::stable_partition(_rows.begin(), _rows.end(),
                          [](const Entry &entry) { return entry.card.state != CardState::done; });

    QModelIndexList moved;
    for (int id : persistent_ids) {
        const int row = row_of(id);
        moved << (row < 0 ? QModelIndex() : index(row));
    }
    changePersistentIndexList(persistent, moved);
    emit layoutChanged();
    return true;
}

QList<ShownPriority> TaskListModel::shown_order()
{
    QList<ShownPriority> order;
    for (qsizetype row = 0; row < _keys.size(); ++row)
        order.append({_keys.id_at(row), _keys.at(row).priority});
    for (const Entry &entry : std::as_const(_rows))
        order.append({entry.row.key.id, entry.row.key.priority});
    if (_list && !_at_end)
        order << _list->rest();
    return order;
}

void TaskListModel::order_saved()
{
    // The rows shown are the first of the saved order; the list goes on after the last of them.
    for (int row = 0; row < int(_rows.size()); ++row) {
        _rows[row].row.key.priority = first_priority - row;
    }
    if (_list && !_rows.isEmpty())
        _list->continue_after(_rows.last().row.key);
}

int TaskListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // Asked for every row each time the view lays the list out.
    return loaded() > 0 ? loaded() : placeholder_shown() ? 1 : 0;
}

QVariant TaskListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (placeholder_shown())
        return role == Qt::DisplayRole || role == Qt::AccessibleTextRole ? QVariant(_placeholder) : QVariant();
    if (role == card_role::task_id)
        return task_at(index.row());
    const Entry *found = entry_at(index.row());
    if (!found)
        return {};
    const Entry &entry = *found;
    switch (role) {
    case Qt::DisplayRole:
        return entry.card.text;
    case Qt::AccessibleTextRole:
        return entry.repeats.isEmpty() ? entry.card.text : entry.card.text + QStringLiteral("\nتکرار: ") + entry.repeats;
    case Qt::ToolTipRole:
    case card_role::repeats:
        return entry.repeats.isEmpty() ? QVariant() : QVariant(entry.repeats);
    case card_role::task_id:
        return entry.row.key.id;
    case card_role::card_state:
        return QVariant::fromValue(entry.card.state);
    case card_role::parts:
        return entry.card.parts;
    case card_role::spoken:
        return card_sentence(entry.row, entry.card.state);
    default:
        return {};
    }
}

Qt::ItemFlags TaskListModel::flags(const QModelIndex &index) const
{
    // Between the rows a dragged card can be dropped; on a row it cannot.
    if (!index.isValid())
        return _movable ? Qt::ItemIsDropEnabled : Qt::NoItemFlags;
    if (placeholder_shown())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (_movable && _reach == ListReach::paged && _rows.at(index.row()).card.state != CardState::done)
        flags |= Qt::ItemIsDragEnabled;
    return flags;
}

bool TaskListModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && _list && !_stalled && !_at_end;
}

void TaskListModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    // Called by the view from the event loop: a failure stays here and is told.
    try {
        read_page(page_size);
    } catch (const DbError &error) {
        _stalled = true;
        emit read_failed(error.text());
    }
}

Qt::DropActions TaskListModel::supportedDropActions() const { return _movable ? Qt::MoveAction : Qt::IgnoreAction; }
