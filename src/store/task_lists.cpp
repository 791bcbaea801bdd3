#include "store/task_lists.h"

#include "store/connection.h"
#include "store/event_time.h"
#include "store/task_filter.h"
#include "store/task_search.h"
#include "store/text_cut.h"
#include "store/vocabulary.h"

#include <QHash>
#include <QSqlRecord>
#include <algorithm>
#include <climits>
#include <tuple>
#include <type_traits>
#include <vector>

namespace {

using day_rules::Condition;

// The rows a list reads ahead of what it hands out, at the least, from a paged part.
constexpr int least_page = 50;

// A field as a card shows it; the query reads one character past the limit, so that a cut field
// is told from one of exactly the limit's length.
QString card_text(const QVariant &value) { return cut_text(text_or_empty(value), card_field_limit); }

// What a row's read selects for its cards: each text cut one character past the limit.
QString row_columns(CardFields fields)
{
    QStringList names{QStringLiteral("title"), QStringLiteral("task_type"), QStringLiteral("sender"),
                      QStringLiteral("next_follow_date"), QStringLiteral("status"), QStringLiteral("done_date"),
                      QStringLiteral("recurrence")};
    if (fields != CardFields::brief)
        names << QStringLiteral("event_date") << QStringLiteral("event_time") << QStringLiteral("follow_time");
    if (fields == CardFields::all)
        names << QStringLiteral("description") << QStringLiteral("letter_number") << QStringLiteral("letter_date")
              << QStringLiteral("deadline");
    QStringList columns{QStringLiteral("id")};
    for (const QString &name : names)
        columns << QStringLiteral("SUBSTR(%1, 1, %2) AS %1").arg(name).arg(card_field_limit + 1);
    return columns.join(QStringLiteral(", "));
}

// The done flag and the manual order of a row, as the keys are read and continued.
const QString done_key = QStringLiteral("CASE WHEN status = ? THEN 1 ELSE 0 END");
// A missing priority counts as 0 in the key, the sort and the continuation alike.
const QString priority_key = QStringLiteral("COALESCE(priority, 0)");

// What one read of keys selects, in which order, and how a page continues after a key.
struct KeyQuery {
    QString columns;
    // Values for the placeholders inside `columns`. They are bound before those of the WHERE
    // clause, because the column list comes first in the statement.
    QVariantList column_params;
    // Names the result columns by their aliases, since the ORDER BY applies to the combined result
    // when several SELECTs are joined.
    QString order_by;
};

KeyQuery key_query(ListOrder order, bool paged)
{
    switch (order) {
    case ListOrder::manual:
        return {QStringLiteral("id, %1 AS done_key, %2 AS priority_key").arg(done_key, priority_key),
                {task_status::done},
                QStringLiteral("done_key, priority_key DESC, id")};
    case ListOrder::by_time:
        // A paged part holds no events, so its rows need no time; not naming the time column
        // keeps the read on the index.
        return {paged ? QStringLiteral("id, %1 AS done_key, NULL AS task_type, NULL AS event_time").arg(done_key)
                      : QStringLiteral("id, %1 AS done_key, task_type, event_time").arg(done_key),
                {task_status::done},
                QStringLiteral("done_key, id DESC")};
    case ListOrder::newest_first:
        return {QStringLiteral("id"), {}, QStringLiteral("id DESC")};
    }
    return {};
}

// The rows after `key` in a paged part's order.
Condition after(ListOrder order, const ListKey &key)
{
    switch (order) {
    case ListOrder::manual:
        // done_key holds a placeholder of its own, so each use binds task_status::done ahead of
        // the value it is compared with. After an open key with priority 5 and id 12, this takes
        // the open rows with priority 5 and an id above 12, the open rows with a lower priority,
        // and the done rows.
        return {QStringLiteral("(%1 > ? OR (%1 = ? AND (%2 < ? OR (%2 = ? AND id > ?))))").arg(done_key, priority_key),
                {task_status::done, key.done, task_status::done, key.done, key.priority, key.priority, key.id}};
    case ListOrder::by_time:
        return {QStringLiteral("(%1 > ? OR (%1 = ? AND id < ?))").arg(done_key),
                {task_status::done, key.done, task_status::done, key.done, key.id}};
    case ListOrder::newest_first:
        return {QStringLiteral("id < ?"), {key.id}};
    }
    return {};
}

} // namespace

bool comes_before(ListOrder order, const ListKey &a, const ListKey &b)
{
    switch (order) {
    case ListOrder::manual:
        // The priorities are swapped between the two sides, which makes that one field descending:
        // for open tasks with priorities 5 and 2, the comparison is 2 < 5, so the 5 comes first.
        return std::tie(a.done, b.priority, a.id) < std::tie(b.done, a.priority, b.id);
    case ListOrder::by_time:
        // Rows without a time all hold INT_MAX minutes, so among them the higher id comes first,
        // the same order key_query gives a paged part.
        return std::tie(a.done, a.minutes, b.id) < std::tie(b.done, b.minutes, a.id);
    case ListOrder::newest_first:
        return a.id > b.id;
    }
    return false;
}

ListKeys ListKeys::bare(QList<int> ids, int part)
{
    ListKeys keys;
    keys._part = part;
    keys._ids = std::move(ids);
    return keys;
}

ListKey ListKeys::at(qsizetype row) const
{
    return _bare ? ListKey{.minutes = INT_MAX, .id = _ids.at(row), .part = _part} : _keys.at(row);
}

bool ListKeys::stands_bare(const ListKey &key) const
{
    return key == ListKey{.minutes = INT_MAX, .id = key.id, .part = _part};
}

void ListKeys::make_whole()
{
    if (!_bare)
        return;
    QList<ListKey> keys;
    keys.reserve(_ids.size());
    for (qsizetype row = 0; row < _ids.size(); ++row)
        keys.append(at(row));
    _keys = std::move(keys);
    _ids = {};
    _bare = false;
}

void ListKeys::insert(qsizetype row, const ListKey &key)
{
    if (_bare && _ids.isEmpty())
        _part = key.part;
    if (_bare && !stands_bare(key))
        make_whole();
    if (_bare)
        _ids.insert(row, key.id);
    else
        _keys.insert(row, key);
}

void ListKeys::replace(qsizetype row, const ListKey &key)
{
    if (_bare && !stands_bare(key))
        make_whole();
    if (_bare)
        _ids[row] = key.id;
    else
        _keys[row] = key;
}

void ListKeys::remove_at(qsizetype row)
{
    if (_bare)
        _ids.removeAt(row);
    else
        _keys.removeAt(row);
}

void ListKeys::move(qsizetype from, qsizetype to)
{
    if (_bare)
        _ids.move(from, to);
    else
        _keys.move(from, to);
}

void ListKeys::clear()
{
    _ids.clear();
    _keys.clear();
}

bool ListKeys::operator==(const ListKeys &other) const
{
    if (_bare && other._bare && _part == other._part)
        return _ids == other._ids;
    if (!_bare && !other._bare)
        return _keys == other._keys;
    if (size() != other.size())
        return false;
    for (qsizetype row = 0; row < size(); ++row) {
        if (at(row) != other.at(row))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------

struct TaskListReader::PartState {
    ListPart part;
    QList<ListKey> ahead;              // read and not handed out, in order
    bool exhausted = false;            // nothing after `ahead`
    std::optional<ListKey> last_read;  // where a paged read continues
    std::optional<ListKey> handed;     // the last key handed out from this part
};

namespace {

using IdSpanOrNone = std::optional<task_search::IdSpan>;

// The ids of `ids`, highest first: sorted by their bytes, low half then high half, each pass
// counting where every id goes, so a million cost a few milliseconds whatever order they came in.
void sort_newest_first(QList<int> &ids)
{
    std::vector<quint32> other(std::size_t(ids.size()));
    const auto pass = [](const auto &from, auto &to, int shift) {
        std::vector<std::size_t> starts(65537, 0);
        for (const auto id : from)
            ++starts[0xFFFF - ((quint32(id) >> shift) & 0xFFFF) + 1];
        for (std::size_t at = 1; at < starts.size(); ++at)
            starts[at] += starts[at - 1];
        for (const auto id : from)
            to[starts[0xFFFF - ((quint32(id) >> shift) & 0xFFFF)]++] = std::remove_reference_t<decltype(to[0])>(id);
    };
    pass(ids, other, 0);
    pass(other, ids, 16);
}

// The ids in `text`, as the engine's group_concat writes them, one between each two commas.
QList<int> ids_in(const QByteArray &text)
{
    QList<int> ids;
    if (text.isEmpty())
        return ids;
    ids.reserve(text.count(',') + 1);
    quint32 id = 0;
    bool digits = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            id = id * 10 + quint32(c - '0');
            digits = true;
        } else {
            if (digits)
                ids.append(int(id));
            id = 0;
            digits = false;
        }
    }
    if (digits)
        ids.append(int(id));
    return ids;
}

// The ids of a list newest first, from `unordered` (its rows in no order): the engine reads the
// ids from the smallest index that holds them, rather than from the table itself in their order,
// and puts them together into one text, which is taken apart and sorted here. A million rows
// handed over one at a time cost more than reading them. The text comes as bytes, held once, and
// goes before the ids are sorted.
QList<int> read_ids_at_once(Connection &db, const QString &unordered, const QVariantList &params)
{
    QList<int> ids =
        ids_in(db.scalar(QStringLiteral("SELECT CAST(group_concat(id) AS BLOB) FROM (%1)").arg(unordered), params)
                   .toByteArray());
    sort_newest_first(ids);
    return ids;
}

// Reads the keys of `part` in order: those after `from` (all without it), at most `limit` (all
// when 0), and only the one of `task_id` when it is given. With `bare`, of a list newest first, the
// ids go there instead, and none is returned.
QList<ListKey> read_keys(Connection &db, ListOrder order, const ListPart &part, int part_index,
                         const std::optional<ListKey> &from, int limit, std::optional<int> task_id = std::nullopt,
                         const std::atomic<bool> *stop = nullptr,
                         const std::function<void(const ListKeys &)> &first_page = {}, QList<int> *bare = nullptr)
{
    const KeyQuery keys = key_query(order, part.paged);
    // Runs are read for a list newest first only, whose order is the ids'.
    const bool in_runs = part.spans && part.paged && order == ListOrder::newest_first && !task_id;
    QStringList selects;
    QList<QVariantList> select_params;
    for (const Condition &condition : part.conditions) {
        QString where = condition.sql;
        QVariantList where_params = condition.params;
        if (from && part.paged) {
            const Condition continuation = after(order, *from);
            where += QStringLiteral(" AND ") + continuation.sql;
            where_params << continuation.params;
        }
        if (task_id) {
            where += QStringLiteral(" AND id = ?");
            where_params << *task_id;
        }
        if (in_runs)
            where += QStringLiteral(" AND id BETWEEN ? AND ?");
        selects << QStringLiteral("SELECT %1 FROM tasks WHERE %2").arg(keys.columns, where);
        select_params << keys.column_params + where_params;
    }
    QString sql = selects.join(QStringLiteral(" UNION ALL "));
    const QString unordered = sql;
    if (part.paged)
        sql += QStringLiteral(" ORDER BY ") + keys.order_by;
    if (limit > 0)
        sql += QStringLiteral(" LIMIT ?");

    QList<ListKey> read;
    const auto count = [&] { return bare ? bare->size() : read.size(); };
    bool stopped = false;
    // Reads the keys of one run (all of the part without one), at most what the limit leaves.
    const auto read_run = [&](QSqlQuery &query, const IdSpanOrNone &span) {
        QVariantList params;
        for (const QVariantList &each : std::as_const(select_params)) {
            params << each;
            if (span)
                params << span->low << span->high;
        }
        if (limit > 0)
            params << limit - int(count());
        db.run(query, params);
        const QSqlRecord record = query.record();
        const int id = record.indexOf(QStringLiteral("id"));
        const int done = record.indexOf(QStringLiteral("done_key"));
        const int priority = record.indexOf(QStringLiteral("priority_key"));
        const int type = record.indexOf(QStringLiteral("task_type"));
        const int time = record.indexOf(QStringLiteral("event_time"));
        while (next_row(query)) {
            ListKey key;
            key.id = query.value(id).toInt();
            key.part = part_index;
            key.done = done < 0 ? 0 : query.value(done).toInt();
            key.priority = priority < 0 ? 0 : query.value(priority).toInt();
            key.minutes = INT_MAX;
            if (type >= 0 && is_event_type(text_or_empty(query.value(type))))
                key.minutes = event_minutes(query.value(time)).value_or(INT_MAX);
            if (bare)
                bare->append(key.id);
            else
                read << key;
            if (first_page && count() == least_page)
                first_page(bare ? ListKeys::bare(*bare, part_index) : ListKeys(read));
            if (stop && stop->load(std::memory_order_relaxed)) {
                stopped = true;
                break;
            }
        }
        query.finish();
    };
    if (!in_runs && order == ListOrder::newest_first && part.paged && !from && limit == 0 && !task_id
        && !first_page) {
        QVariantList params;
        for (const QVariantList &each : std::as_const(select_params))
            params << each;
        QList<int> ids = read_ids_at_once(db, unordered, params);
        if (bare) {
            *bare = std::move(ids);
            return {};
        }
        read.reserve(ids.size());
        for (const int each : std::as_const(ids))
            read.append({.minutes = INT_MAX, .id = each, .part = part_index});
        return read;
    }
    QSqlQuery query = db.prepare(sql);
    if (!in_runs) {
        read_run(query, std::nullopt);
    } else {
        for (const task_search::IdSpan &span : std::as_const(*part.spans)) {
            if (stopped || (stop && stop->load(std::memory_order_relaxed)) || (limit > 0 && count() >= limit))
                break;
            // Runs wholly before where the read goes on hold nothing it wants.
            if (from && span.low >= from->id)
                continue;
            read_run(query, span);
        }
    }
    if (!part.paged) {
        std::sort(read.begin(), read.end(), [order](const ListKey &a, const ListKey &b) { return comes_before(order, a, b); });
        if (from)
            read.erase(read.begin(), std::find_if(read.begin(), read.end(), [&](const ListKey &key) {
                           return comes_before(order, *from, key);
                       }));
    }
    return read;
}

// The rows of `keys`, in their order; a row deleted since its key was read is left out.
QList<TaskRow> read_rows(Connection &db, const QList<ListKey> &keys, CardFields fields)
{
    if (keys.isEmpty())
        return {};
    QStringList marks;
    QVariantList ids;
    for (const ListKey &key : keys) {
        marks << QStringLiteral("?");
        ids << key.id;
    }
    QSqlQuery query = db.exec(
        QStringLiteral("SELECT %1 FROM tasks WHERE id IN (%2)").arg(row_columns(fields), marks.join(QLatin1Char(','))),
        ids);
    const QSqlRecord record = query.record();
    const auto column = [&record](const char *name) { return record.indexOf(QLatin1String(name)); };
    const auto text_at = [&query](int at) { return at < 0 ? QString() : card_text(query.value(at)); };
    const int id = column("id"), title = column("title"), type = column("task_type"), sender = column("sender"),
              follow = column("next_follow_date"), status = column("status"), done_date = column("done_date"),
              description = column("description"),
              letter_number = column("letter_number"), letter_date = column("letter_date"),
              event_date = column("event_date"), event_time = column("event_time"), follow_time = column("follow_time"), deadline = column("deadline"),
              recurrence = column("recurrence");
    QHash<int, TaskRow> by_id;
    while (next_row(query)) {
        TaskRow row;
        const int row_id = query.value(id).toInt();
        row.title = text_at(title);
        row.task_type = text_at(type);
        row.sender = text_at(sender);
        row.next_follow_date = text_at(follow);
        row.status = text_at(status);
        row.done_date = text_at(done_date);
        row.description = text_at(description);
        row.letter_number = text_at(letter_number);
        row.letter_date = text_at(letter_date);
        row.event_date = text_at(event_date);
        row.event_time = text_at(event_time);
        row.follow_time = text_at(follow_time);
        row.deadline = text_at(deadline);
        row.recurrence = text_at(recurrence);
        by_id.emplace(row_id, std::move(row));
    }
    QList<TaskRow> rows;
    rows.reserve(keys.size());
    for (const ListKey &key : keys) {
        auto found = by_id.find(key.id);
        if (found == by_id.end())
            continue;
        found->key = key;
        rows << std::move(*found);
    }
    return rows;
}

} // namespace

TaskListReader::TaskListReader(ListOrder order, QList<ListPart> parts, CardFields fields)
    : _order(order), _fields(fields)
{
    for (ListPart &part : parts) {
        auto state = std::make_unique<PartState>();
        state->part = std::move(part);
        _parts.push_back(std::move(state));
    }
}

// Defaulted here, where PartState is complete, because destroying the unique_ptrs needs its full
// definition.
TaskListReader::~TaskListReader() = default;

QList<TaskRow> TaskListReader::next(int count)
{
    if (count <= 0)
        return {};
    Connection db;
    for (std::size_t index = 0; index < _parts.size(); ++index) {
        PartState *state = _parts[index].get();
        // Each part is filled up to `count` keys, since the whole page may come from one of them.
        // With a single long paged part and pages of 20, the first call reads 50 keys, the second
        // is served from the 30 left, and the third finds 10 and reads 50 more.
        if (state->exhausted || state->ahead.size() >= count)
            continue;
        const int limit = state->part.paged ? std::max(count, least_page) : 0;
        // While keys wait in `ahead`, last_read is further on than `handed`; continuing from
        // `handed` would read them again.
        const std::optional<ListKey> from = state->last_read ? state->last_read : state->handed;
        const QList<ListKey> read = read_keys(db, _order, state->part, int(index), from, limit);
        state->ahead << read;
        if (!read.isEmpty())
            state->last_read = read.last();
        // A full page leaves the end unknown: with exactly 50 rows left and a limit of 50, it
        // takes one more read, which comes back empty, to set this.
        state->exhausted = !state->part.paged || read.size() < limit;
    }

    // The parts merged in the list's order.
    QList<ListKey> keys;
    while (keys.size() < count) {
        PartState *first = nullptr;
        // Takes the foremost of the parts' first keys, which is enough because each `ahead` is
        // already in order. On a tie the earlier part wins, as comes_before is strict.
        for (const std::unique_ptr<PartState> &state : _parts) {
            if (!state->ahead.isEmpty()
                && (!first || comes_before(_order, state->ahead.first(), first->ahead.first())))
                first = state.get();
        }
        if (!first)
            break;
        first->handed = first->ahead.takeFirst();
        keys << *first->handed;
    }
    // Keys whose rows are gone still count towards `count`, so a page can be short or even empty
    // before the end; at_end() is the test for that.
    return read_rows(db, keys, _fields);
}

bool TaskListReader::at_end() const
{
    // Can still be false when no row is left, if the last read filled its limit exactly; the
    // following next() then returns nothing and settles it.
    return std::all_of(_parts.begin(), _parts.end(), [](const std::unique_ptr<PartState> &state) {
        return state->exhausted && state->ahead.isEmpty();
    });
}

std::optional<TaskRow> TaskListReader::find(int task_id) const
{
    // Asks the parts in turn for this one id, however far the list has been read, and leaves the
    // paging state alone. The key is built from the current values, so it gives the task's present
    // place in the order.
    Connection db;
    for (std::size_t index = 0; index < _parts.size(); ++index) {
        const QList<ListKey> keys = read_keys(db, _order, _parts[index]->part, int(index), std::nullopt, 0, task_id);
        if (keys.isEmpty())
            continue;
        const QList<TaskRow> rows = read_rows(db, keys, _fields);
        if (!rows.isEmpty())
            return rows.first();
    }
    return std::nullopt;
}

void TaskListReader::read_afresh()
{
    // `handed` stays, so a part resumes after the last key it handed out, with the database's
    // current rows; a part that has handed out nothing starts from its top.
    for (const std::unique_ptr<PartState> &state : _parts) {
        state->ahead.clear();
        state->exhausted = false;
        state->last_read.reset();
    }
}

void TaskListReader::continue_after(const ListKey &key)
{
    // last_read has to be cleared, because next() and rest() prefer it to `handed`.
    read_afresh();
    for (const std::unique_ptr<PartState> &state : _parts)
        state->handed = key;
}

QList<ShownPriority> TaskListReader::rest()
{
    // Reads the remaining keys without handing them out: they stay in `ahead`, so a later next()
    // still returns these tasks and needs no further key reads.
    Connection db;
    for (std::size_t index = 0; index < _parts.size(); ++index) {
        PartState *state = _parts[index].get();
        if (state->exhausted)
            continue;
        const std::optional<ListKey> from = state->last_read ? state->last_read : state->handed;
        state->ahead << read_keys(db, _order, state->part, int(index), from, 0);
        state->exhausted = true;
        if (!state->ahead.isEmpty())
            state->last_read = state->ahead.last();
    }
    QList<ListKey> keys;
    for (const std::unique_ptr<PartState> &state : _parts)
        keys << state->ahead;
    // Each part is in order by itself, but the joined list is not.
    std::sort(keys.begin(), keys.end(), [this](const ListKey &a, const ListKey &b) { return comes_before(_order, a, b); });
    QList<ShownPriority> rows;
    rows.reserve(keys.size());
    // The priority is read for the manual order only; in the other orders it is 0 here.
    for (const ListKey &key : keys)
        rows.append({key.id, key.priority});
    return rows;
}

ListKeys TaskListReader::all_keys(const std::atomic<bool> *stop,
                                 const std::function<void(const ListKeys &)> &first_page) const
{
    Connection db;
    const bool in_order = _parts.size() == 1 && _parts.front()->part.paged;
    if (in_order && _order == ListOrder::newest_first) {
        QList<int> ids;
        read_keys(db, _order, _parts.front()->part, 0, std::nullopt, 0, std::nullopt, stop, first_page, &ids);
        return ListKeys::bare(std::move(ids), 0);
    }
    QList<ListKey> keys;
    for (std::size_t index = 0; index < _parts.size(); ++index)
        keys << read_keys(db, _order, _parts[index]->part, int(index), std::nullopt, 0, std::nullopt, stop,
                          in_order ? first_page : std::function<void(const ListKeys &)>());
    // The parts do not overlap; each comes in order, so they only need merging.
    if (_parts.size() > 1)
        std::stable_sort(keys.begin(), keys.end(),
                         [this](const ListKey &a, const ListKey &b) { return comes_before(_order, a, b); });
    return ListKeys(std::move(keys));
}

QList<TaskRow> TaskListReader::rows_of(const QList<ListKey> &keys) const
{
    Connection db;
    return read_rows(db, keys, _fields);
}

// ---------------------------------------------------------------------------------------------

std::unique_ptr<TaskListReader> all_tasks_list(const task_filter::Choice &choice)
{
    std::unique_ptr<TaskListReader> list;
    {
        Connection db;
        std::optional<QList<task_search::IdSpan>> spans;
        const day_rules::Condition where = task_filter::condition(db, choice, &spans);
        list = std::make_unique<TaskListReader>(
            ListOrder::newest_first, QList<ListPart>{{.conditions = {where}, .paged = true, .spans = std::move(spans)}},
            CardFields::brief);
    }
    // This list searches the stored text; the next search finds the index whole again.
    if (task_search::index_met_damaged()) {
        try {
            task_search::rebuild_index();
        } catch (const DbError &) {
            // Held by another program, or a file that takes no writes: searched without it.
        }
    }
    return list;
}
