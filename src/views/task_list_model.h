#pragma once

#include "store/task_lists.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QModelIndex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

// How a card stands, which its colours and buttons follow.
enum class CardState {
    open,      // also a row with no state (the placeholder)
    waiting,   // awaiting follow-up
    overdue,
    done,
};

// A task's card state: done, else overdue, else awaiting follow-up by its stored status.
CardState card_state_for(bool done, bool overdue, const QString &status);

// The data a task row carries for its card, beside Qt::DisplayRole and Qt::AccessibleTextRole
// (the card's lines, and a recurring task's rule after them) and Qt::ToolTipRole (the rule).
namespace card_role {
inline constexpr int task_id = Qt::UserRole;          // the task's id; absent on the placeholder row
inline constexpr int card_state = Qt::UserRole + 1;   // a CardState; absent on the placeholder row
inline constexpr int parts = Qt::UserRole + 3;        // a card painted in pieces: title, meta, time
inline constexpr int repeats = Qt::UserRole + 4;      // the rule of a recurring task in words; absent otherwise
inline constexpr int spoken = Qt::UserRole + 5;       // the card read as one sentence (card_access.h)
} // namespace card_role

// The state of the card at `index`; open for a row without one.
inline CardState card_state_of(const QModelIndex &index)
{
    const QVariant state = index.data(card_role::card_state);
    return state.isValid() ? state.value<CardState>() : CardState::open;
}

// A task's card as its list shows it.
struct TaskCard {
    QString text;          // its lines, painted and read out
    CardState state = CardState::open;
    QStringList parts = {};   // for a card painted in pieces (the desktop agenda): title, meta, time
};

// How far a list model reaches. A paged one holds the rows read so far and reads the next page
// as the view scrolls to the end (a day's lists, whose cards differ in height). A whole one knows
// its whole length from the start: it holds the keys of every row, reads a row by id a page at a
// time only when the view asks for it, and keeps a small cache that forgets the rows used longest
// ago, so that its memory stays bounded wherever the view is (meant for a view whose rows are of
// one height, which asks only for the rows it shows).
enum class ListReach { paged, whole };

// The rows of one list of tasks (task_lists.h) for a QListView, read a page at a time as the view
// scrolls to them, with each row's card. A list without rows shows one placeholder row that
// cannot be selected, when there is a placeholder text. The roles are those of card_role.
class TaskListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using CardMaker = std::function<TaskCard(const TaskRow &)>;

    // Rows read at a time.
    static constexpr int page_size = 50;

    // `movable`: cards not done can be dragged (the day view's manual order).
    // The rows a whole list keeps read at most.
    static constexpr int cache_bound = 8 * page_size;

    explicit TaskListModel(QString placeholder, bool movable = false, QObject *parent = nullptr,
                           ListReach reach = ListReach::paged);
    ~TaskListModel() override;

    // Shows `list` from its first page, its cards made by `make_card`. Throws DbError, and then
    // keeps what it showed.
    void show_list(std::unique_ptr<TaskListReader> list, CardMaker make_card);
    // A whole list: shows the list `read` gives, read off the GUI thread, so that no keystroke
    // waits for a scan. The newest call wins: one still reading is cancelled and writes nothing
    // to the list. The first page is shown as soon as it is known, the whole length when it is;
    // a list that cannot be read keeps what was shown and is told through read_failed.
    void show_list_later(std::function<std::unique_ptr<TaskListReader>()> read, CardMaker make_card);
    // A whole list read again off the GUI thread (the refresh, a reload after a change): the rows
    // shown stay until the new list's keys are all known, and are then swapped in at once, between
    // reload_about_to_show and reload_shown, so that the view can keep its place; the rows are read
    // afresh as the view asks for them, the ones on screen first. The newest call, of this or of
    // show_list_later, wins. A write's refresh_task meanwhile is kept in the list swapped in.
    void reload_later(std::function<std::unique_ptr<TaskListReader>()> read, CardMaker make_card);
    // Whether a list is being read off the GUI thread.
    bool reading() const { return _search != nullptr; }
    // Reads on until `count` rows are shown or the list ends. Throws DbError.
    void load_at_least(int count);
    // Shows nothing, not even the placeholder.
    void clear();

    // What a write did to one task's place in the list: where it stood (no value: not in the list)
    // and where it stands now; `known` is false when it was in no row shown and the list was not
    // all read, so where it stood is not known.
    struct CardChange {
        bool known = false;
        std::optional<ListKey> before;
        std::optional<ListKey> after;
    };
    // After a write to `task_id`: its card changes, moves or goes, and comes in where the rows
    // shown now reach its place. Throws DbError, and then keeps what it showed.
    CardChange refresh_task(int task_id);

    // The rows read so far (of a whole list: every row, as all are known), the placeholder not
    // counted.
    int loaded() const { return _reach == ListReach::whole ? int(_keys.size()) : int(_rows.size()); }
    bool knows_whole_length() const { return _reach == ListReach::whole; }
    // The rows a whole list holds read now.
    int cached() const { return int(_cache.size()); }
    // The task of a row, 0 for the placeholder or no row.
    int task_at(int row) const;
    // The row of a task, or -1 when it is not shown.
    int row_of(int task_id) const;

    // The manual order. Moves the card at `from` to stand before the card now at `to` (after the
    // last one when `to` is the row count); then every done card goes after the others. A done
    // card does not move: false, and nothing changes.
    bool move_card(int from, int to);
    // Every task of the list in the order shown, with the priority each was read with: the rows
    // shown, then those not read yet. Throws DbError.
    QList<ShownPriority> shown_order();
    // After the order was saved: each row holds the priority it was given (1000, 999, …).
    void order_saved();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    Qt::DropActions supportedDropActions() const override;

    // A row as the model holds it.
    struct Entry {
        TaskRow row;
        TaskCard card;
        QString repeats;   // its rule in words, empty for a task that does not repeat
    };

signals:
    // A page the view scrolled to could not be read; the rows shown stay, and no more are read
    // until the list is shown again.
    void read_failed(const QString &engine_text);
    // A list read off the GUI thread is shown whole.
    void list_shown();
    // A reload read off the GUI thread is about to replace the list shown, and has replaced it.
    void reload_about_to_show();
    void reload_shown();

private:
    struct Cached {
        Entry entry;
        quint64 used = 0;
        quint64 read_in = 0;   // the round it was read in; one of an earlier round is read again when asked for
    };
    bool placeholder_shown() const;
    // The row at `row` as shown; of a whole list read with its page when not cached, and null when
    // it could not be read.
    const Entry *entry_at(int row) const;
    void read_page_of(int row) const;
    void keep(const TaskRow &row) const;
    void forget_far() const;
    CardChange refresh_in_whole(int task_id);
    struct Search;
    void start_reading(std::function<std::unique_ptr<TaskListReader>()> read, CardMaker make_card, bool reload);
    void cancel_search();
    // Brings in the tasks written while the list swapped in was being read.
    void refresh_changed_meanwhile();
    void take_keys(const std::shared_ptr<Search> &search, const std::shared_ptr<TaskListReader> &reader,
                   const ListKeys &keys, bool whole, const QString &failure);
    void read_page(int count);
    void append(QList<TaskRow> rows, bool end);

    QString _placeholder;
    bool _movable;
    std::shared_ptr<TaskListReader> _list;
    CardMaker _make_card;
    CardMaker _make_card_later;   // the cards of the list being read off the GUI thread
    QList<Entry> _rows;
    // The tasks a write brought in before their page came: the page leaves them out.
    QSet<int> _early;
    bool _at_end = false;    // every row of the list is shown
    mutable bool _stalled = false;   // a page could not be read

    ListReach _reach;
    // A whole list: the keys of every row in order, and the rows read, by task id, each with when
    // it was last asked for.
    ListKeys _keys;
    mutable QHash<int, Cached> _cache;
    mutable quint64 _uses = 0;
    // Rows read in an earlier round are read afresh when next asked for (a reload's first step).
    quint64 _round = 0;
    // The list being read off the GUI thread, shared with its reader; none when none is.
    std::shared_ptr<Search> _search;
    // The tasks a write changed while a list was being read off the GUI thread: its keys may have
    // been read before the write.
    QSet<int> _changed_meanwhile;
};

// A long list grows by moving its rows' bytes, not each of their texts.
Q_DECLARE_TYPEINFO(TaskListModel::Entry, Q_RELOCATABLE_TYPE);
