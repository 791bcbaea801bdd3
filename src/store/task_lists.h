#pragma once

#include "store/day_rules.h"
#include "store/task_filter.h"
#include "store/task_writes.h"

#include <QList>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The lists of tasks the windows show, read a page at a time: the day view's, the desktop
// agenda's and the all-tasks view's. A list is read in two steps, so that a long one costs what
// its page costs: the keys of the next rows in the list's order (where the indexes allow, from an
// index alone), then those rows themselves by id.

// How many characters of one field a card shows; a longer field comes cut to this many and "…",
// so that a huge title or description costs a card no more than a short one. The detail window
// reads the whole text.
inline constexpr int card_field_limit = 600;

// Where a row stands in its list; which fields count, and how, is the list's order.
struct ListKey {
    int done = 0;       // 1 for a done task
    int priority = 0;   // the manual order, NULL read as 0
    int minutes = 0;    // an event's minute of the day; after every minute for any other task
    int id = 0;
    int part = -1;      // which part of its list holds it (ListPart), as read

    bool operator==(const ListKey &) const = default;
};

enum class ListOrder {
    manual,         // not done first, then the priority, highest first, then the id (the day view)
    by_time,        // not done first, then by the minute, then newest first (the desktop agenda)
    newest_first,   // the newest task first (all tasks)
};

// Whether `a` comes before `b` in a list of `order`.
bool comes_before(ListOrder order, const ListKey &a, const ListKey &b);

// The keys of a whole list in its order. A list newest first of one part is ordered by its ids
// alone, so it holds them bare, four bytes a task; any other holds every key whole. A key that
// cannot stand bare, put into a list of bare ids, turns the list whole.
class ListKeys {
public:
    ListKeys() = default;
    explicit ListKeys(QList<ListKey> keys) : _bare(false), _keys(std::move(keys)) {}
    // The ids of a list newest first, every one of part `part`.
    static ListKeys bare(QList<int> ids, int part);

    qsizetype size() const { return _bare ? _ids.size() : _keys.size(); }
    bool isEmpty() const { return size() == 0; }
    int id_at(qsizetype row) const { return _bare ? _ids.at(row) : _keys.at(row).id; }
    ListKey at(qsizetype row) const;

    void insert(qsizetype row, const ListKey &key);
    void replace(qsizetype row, const ListKey &key);
    void remove_at(qsizetype row);
    void move(qsizetype from, qsizetype to);
    void clear();

    bool operator==(const ListKeys &other) const;

private:
    bool stands_bare(const ListKey &key) const;
    void make_whole();

    bool _bare = true;
    int _part = 0;
    QList<int> _ids;
    QList<ListKey> _keys;
};

// A task as a list's card shows it: NULL reads as empty text, and a field longer than
// card_field_limit comes cut.
struct TaskRow {
    ListKey key;   // its id and priority among them
    QString title;
    QString task_type;
    QString sender;
    QString next_follow_date;
    QString status;
    QString done_date;
    QString description;
    QString letter_number;
    QString letter_date;
    QString event_date;
    QString event_time;
    QString follow_time;   // the hour of the next follow-up of a task that is not an event
    QString deadline;
    QString recurrence;   // the stored rule (recurrence.h), read in every list
};

// One part of a list: the rows of its conditions, which do not overlap and are read together.
// A paged part is read a page at a time after the last key read; any other (a day's tasks) is
// read whole. A paged part of a list by time holds no meetings or webinars: its rows all stand
// after every minute.
struct ListPart {
    QList<day_rules::Condition> conditions;
    bool paged = false;
    // Of a paged part of a list newest first: the runs of ids, newest first, outside which none of
    // its rows stand (task_search::Match), read one after another, so that a search reads only
    // where its term can be and hands its first page over from the first runs. A read of one
    // task looks for it anywhere. No value: anywhere.
    std::optional<QList<task_search::IdSpan>> spans = std::nullopt;
};

// The texts of a task a list's cards show beyond the title, type, related person, follow-up date,
// status and done day; the others stay empty, and are not read.
enum class CardFields { brief, with_event, all };

// A list being read. Every read opens its own connection and throws DbError when the database
// cannot be read; what was handed out stays handed out.
class TaskListReader {
public:
    TaskListReader(ListOrder order, QList<ListPart> parts, CardFields fields = CardFields::all);
    ~TaskListReader();
    TaskListReader(const TaskListReader &) = delete;
    TaskListReader &operator=(const TaskListReader &) = delete;

    ListOrder order() const { return _order; }

    // The next rows of the list in its order, at most `count`.
    QList<TaskRow> next(int count);
    // Whether every row has been handed out; false before the first read.
    bool at_end() const;

    // The row of `task_id` as the list would show it now, or no value when the list does not
    // hold that task.
    std::optional<TaskRow> find(int task_id) const;

    // Forgets what was read ahead, after a write: the next rows are read afresh, after the last
    // one handed out.
    void read_afresh();

    // Goes on after `key` as if every row up to it had been handed out: after the order the
    // rows handed out were shown in was saved, their keys are new.
    void continue_after(const ListKey &key);

    // Every row not handed out yet, in order, with the priority it was read with: what follows
    // the shown rows when the manual order is saved.
    QList<ShownPriority> rest();

    // The keys of the whole list in its order, read in one pass over the keys alone (no row's
    // text): what a list that knows its whole length holds. Nothing is handed out by it.
    // `stop`, when given and set (from another thread), ends the read early with what was read;
    // `first_page`, when given, is told the first keys as soon as a page of them is read, on a list
    // of one paged part (whose keys come in order).
    ListKeys all_keys(const std::atomic<bool> *stop = nullptr,
                      const std::function<void(const ListKeys &)> &first_page = {}) const;
    // The rows of `keys`, in their order, read by id in one statement; a row deleted since its
    // key was read is left out. `keys` is a page: a bounded number of them.
    QList<TaskRow> rows_of(const QList<ListKey> &keys) const;

private:
    struct PartState;
    ListOrder _order;
    CardFields _fields;
    std::vector<std::unique_ptr<PartState>> _parts;
};

// The rows of the all-tasks view, newest first: the tasks of task_filter::condition for `choice`,
// the one condition the Excel export reads too.
std::unique_ptr<TaskListReader> all_tasks_list(const task_filter::Choice &choice);
