#include "store/task_writes.h"

#include "store/change_notice.h"
#include "store/clock.h"
#include "store/connection.h"
#include "store/dates.h"
#include "store/day_rules.h"
#include "store/recurrence.h"
#include "store/task_search.h"
#include "store/vocabulary.h"

#include <QHash>
#include <QSqlQuery>
#include <QStringList>

namespace {

bool task_exists(Connection &db, int task_id)
{
    return db.scalar(QStringLiteral("SELECT 1 FROM tasks WHERE id = ?"), {task_id}).isValid();
}

// Keeps, for a window that asked for it, every row a write touches as it was before the write
// and as the write leaves it, read inside the write's own transaction.
class Touched {
public:
    explicit Touched(WriteReport *report) : _report(report)
    {
        if (_report)
            *_report = {};
    }
    bool wanted() const { return _report != nullptr; }
    void before(Connection &db, const QString &table, qint64 id)
    {
        if (_report)
            _report->undo.rows << TouchedRow{
                .table = table, .id = id, .before = read_stored_row(db, table, id, columns(db, table))};
    }
    void created(const QString &table, qint64 id)
    {
        if (_report)
            _report->undo.rows << TouchedRow{.table = table, .id = id};
    }
    void read_after(Connection &db)
    {
        if (!_report)
            return;
        for (TouchedRow &row : _report->undo.rows)
            row.after = read_stored_row(db, row.table, row.id, columns(db, row.table));
    }

private:
    // Each table's columns, read once per write however many of its rows it touches.
    const QStringList &columns(Connection &db, const QString &table)
    {
        auto found = _columns.find(table);
        if (found == _columns.end())
            found = _columns.insert(table, column_names(db, table));
        return *found;
    }

    WriteReport *_report;
    QHash<QString, QStringList> _columns;
};

// Folds the tasks whose searched text the write changed (`texts`) in the write's own
// transaction, keeps the rows as the write leaves them, commits, then tells every window; a
// result that changed nothing sends no notice. Other noted tasks are left to the folding in the
// background, so a write never waits on another program's work.
WriteResult finish(Connection &db, Touched &touched, int task_id, WriteResult result, const QList<qint64> &texts = {})
{
    if (result == WriteResult::written)
        touched.read_after(db);
    task_search::refresh_noted_rows(db, texts);
    db.commit();
    if (result == WriteResult::written)
        ChangeNotice::instance().send(task_id);
    return result;
}

// The day a task is placed on: a meeting's or webinar's event date, any other task's follow-up date.
QString dated_by(bool is_event) { return is_event ? QStringLiteral("event_date") : QStringLiteral("next_follow_date"); }

// The next occurrence of a recurring task `task_id` that is done on `done_day`, as mark_task_done
// makes it: its day, and for restore_task the same values to recognise it by. Nothing when the
// task does not repeat (or its rule is not one this program reads).
struct NextOccurrence {
    bool is_event = false;
    QString day;
};
std::optional<NextOccurrence> next_occurrence_of(Connection &db, int task_id, const QString &done_day)
{
    QSqlQuery task = db.exec(
        QStringLiteral("SELECT task_type, recurrence, next_follow_date, event_date FROM tasks WHERE id = ?"), {task_id});
    if (!next_row(task))
        return std::nullopt;
    const std::optional<Recurrence> rule = Recurrence::from_text(text_or_empty(task.value(QStringLiteral("recurrence"))));
    const std::optional<JalaliDate> done = JalaliDate::from_string(done_day);
    if (!rule || !rule->repeats() || !done)
        return std::nullopt;
    NextOccurrence next;
    next.is_event = is_event_type(text_or_empty(task.value(QStringLiteral("task_type"))));
    // A task without a real day of its own repeats from the day it was done.
    const std::optional<JalaliDate> own =
        JalaliDate::from_string(text_or_empty(task.value(dated_by(next.is_event))).trimmed());
    const std::optional<JalaliDate> day = rule->next_occurrence(own.value_or(*done), *done);
    if (!day)
        return std::nullopt;
    next.day = day->to_string();
    return next;
}

// What the next occurrence copies from the done task, column by column as stored, and what it
// gets of its own; the same list recognises it again untouched.
const QStringList copied_columns = {QStringLiteral("title"),       QStringLiteral("task_type"),
                                    QStringLiteral("sender"),      QStringLiteral("description"),
                                    QStringLiteral("file_path"),   QStringLiteral("recurrence")};
QStringList own_time_column(bool is_event) { return {is_event ? QStringLiteral("event_time") : QStringLiteral("follow_time")}; }

// Inserts the next occurrence of `task_id`, done today; returns its id, or 0 for a task that does
// not repeat.
int add_next_occurrence(Connection &db, int task_id, const QString &today)
{
    const std::optional<NextOccurrence> next = next_occurrence_of(db, task_id, today);
    if (!next)
        return 0;
    const day_rules::Condition same_day = day_rules::due_on(next->day, day_rules::NullStatus::not_done);
    const int top = db.scalar(QStringLiteral("SELECT COALESCE(MAX(COALESCE(priority, 0)), 0) + 1 FROM tasks WHERE ") +
                                  same_day.sql,
                              same_day.params)
                        .toInt();
    const QStringList copied = copied_columns + own_time_column(next->is_event);
    const QString other_day = dated_by(!next->is_event);
    const QString sql =
        QStringLiteral("INSERT INTO tasks (%1, create_date, deadline, %2, %3, letter_number, letter_date, status, priority) "
                       "SELECT %1, ?, '', ?, '', '', '', ?, ? FROM tasks WHERE id = ?")
            .arg(copied.join(QStringLiteral(", ")), dated_by(next->is_event), other_day);
    const QSqlQuery insert = db.exec(sql, {today, next->day, task_status::open, top, task_id});
    return insert.lastInsertId().toInt();
}

// The next occurrence that doing `task_id` on `done_day` made, while it is still as it was made
// (its place in the order aside, which a reorder of its day moves): 0 when there is none such.
// `expected` tells whether the task repeats, so there ought to be one.
int untouched_next_occurrence(Connection &db, int task_id, const QString &done_day, bool &expected)
{
    const std::optional<NextOccurrence> next = next_occurrence_of(db, task_id, done_day);
    expected = next.has_value();
    if (!next)
        return 0;
    QStringList same;
    for (const QString &column : copied_columns + own_time_column(next->is_event))
        same << QStringLiteral("n.%1 IS d.%1").arg(column);
    const QString sql = QStringLiteral(
        "SELECT n.id FROM tasks n, tasks d WHERE d.id = ? AND n.id > d.id AND %1 "
        "AND n.create_date IS ? AND n.deadline IS '' AND n.%2 IS ? AND n.%3 IS '' AND n.%4 IS NULL "
        "AND n.letter_number IS '' AND n.letter_date IS '' AND n.status IS ? AND n.done_date IS NULL "
        "AND NOT EXISTS (SELECT 1 FROM followups f WHERE f.task_id = n.id) ORDER BY n.id LIMIT 1")
                            .arg(same.join(QStringLiteral(" AND ")), dated_by(next->is_event), dated_by(!next->is_event),
                                 own_time_column(!next->is_event).constFirst());
    return db.scalar(sql, {task_id, done_day, next->day, task_status::open}).toInt();
}

} // namespace

WriteResult mark_task_done(int task_id, WriteReport *report)
{
    Touched touched(report);
    Connection db(Connection::Mode::write);
    // A NULL status is a task not done, as in every list.
    const QVariant status = db.scalar(QStringLiteral("SELECT COALESCE(status, '') FROM tasks WHERE id = ?"), {task_id});
    if (!status.isValid())
        return WriteResult::missing;
    if (status.toString() == task_status::done)
        return WriteResult::unchanged;
    touched.before(db, QStringLiteral("tasks"), task_id);
    const QString today = app_clock::today_string();
    db.exec(QStringLiteral("UPDATE tasks SET status = ?, done_date = ? WHERE id = ?"), {task_status::done, today, task_id});
    const int next = add_next_occurrence(db, task_id, today);
    if (next) {
        touched.created(QStringLiteral("tasks"), next);
        if (report)
            report->next_occurrence = next;
    }
    finish(db, touched, task_id, WriteResult::written, next ? QList<qint64>{next} : QList<qint64>{});
    if (next)
        ChangeNotice::instance().send(next);
    return WriteResult::written;
}

QString restore_date(const RestoreFacts &facts)
{
    QString next = facts.next_follow_date.trimmed();
    // Blank entries are passed over: with follow-up dates "", D2, D1 the loop stops at D2. A next
    // date already filled in keeps the loop from running at all.
    for (qsizetype i = 0; next.isEmpty() && i < facts.followup_next_dates.size(); ++i)
        next = facts.followup_next_dates.at(i).trimmed();
    if (next.isEmpty())
        next = facts.deadline.trimmed();
    // The fallback to today is taken as given. Text that canonical_date gives no value for is
    // returned trimmed but otherwise unchanged.
    if (next.isEmpty())
        next = facts.today;
    // A real day in another writing is stored in the one form the day rules compare.
    return canonical_date(next).value_or(next);
}

WriteResult restore_task(int task_id, WriteReport *report)
{
    Touched touched(report);
    Connection db(Connection::Mode::write);
    QSqlQuery task = db.exec(
        QStringLiteral("SELECT status, task_type, next_follow_date, deadline, done_date FROM tasks WHERE id = ?"), {task_id});
    if (!next_row(task))
        return WriteResult::missing;
    if (text_or_empty(task.value(QStringLiteral("status"))) != task_status::done)
        return WriteResult::unchanged;
    touched.before(db, QStringLiteral("tasks"), task_id);
    bool occurrence_expected = false;
    const int occurrence =
        untouched_next_occurrence(db, task_id, text_or_empty(task.value(QStringLiteral("done_date"))), occurrence_expected);
    if (occurrence) {
        touched.before(db, QStringLiteral("tasks"), occurrence);
        db.exec(QStringLiteral("DELETE FROM tasks WHERE id = ?"), {occurrence});
    } else if (report) {
        report->next_occurrence_kept = occurrence_expected;
    }
    const int notice = occurrence ? ChangeNotice::several_tasks : task_id;
    if (is_event_type(text_or_empty(task.value(QStringLiteral("task_type"))))) {
        db.exec(QStringLiteral("UPDATE tasks SET status = ?, done_date = NULL WHERE id = ?"), {task_status::open, task_id});
        return finish(db, touched, notice, WriteResult::written, {occurrence});
    }
    RestoreFacts facts{.next_follow_date = text_or_empty(task.value(QStringLiteral("next_follow_date"))),
                       .deadline = text_or_empty(task.value(QStringLiteral("deadline"))),
                       .today = app_clock::today_string()};
    if (facts.next_follow_date.trimmed().isEmpty()) {
        QSqlQuery followups = db.exec(
            QStringLiteral("SELECT next_follow_date FROM followups WHERE task_id = ? ORDER BY id DESC"), {task_id});
        while (next_row(followups))
            facts.followup_next_dates << text_or_empty(followups.value(0));
    }
    db.exec(QStringLiteral("UPDATE tasks SET status = ?, done_date = NULL, next_follow_date = ? WHERE id = ?"),
            {task_status::open, restore_date(facts), task_id});
    return finish(db, touched, notice, WriteResult::written, {occurrence});
}

WriteResult delete_task(int task_id, WriteReport *report)
{
    Touched touched(report);
    Connection db(Connection::Mode::write);
    if (!task_exists(db, task_id))
        return WriteResult::missing;
    touched.before(db, QStringLiteral("tasks"), task_id);
    if (touched.wanted()) {
        QSqlQuery followups = db.exec(QStringLiteral("SELECT id FROM followups WHERE task_id = ? ORDER BY id"), {task_id});
        QList<qint64> ids;
        while (next_row(followups))
            ids << followups.value(0).toLongLong();
        for (const qint64 id : ids)
            touched.before(db, QStringLiteral("followups"), id);
    }
    db.exec(QStringLiteral("DELETE FROM followups WHERE task_id = ?"), {task_id});
    db.exec(QStringLiteral("DELETE FROM tasks WHERE id = ?"), {task_id});
    return finish(db, touched, task_id, WriteResult::written, {task_id});
}

WriteResult save_followup(int task_id, const FollowUp &followup, WriteReport *report)
{
    Touched touched(report);
    Connection db(Connection::Mode::write);
    if (!task_exists(db, task_id))
        return WriteResult::missing;
    touched.before(db, QStringLiteral("tasks"), task_id);
    const QSqlQuery insert =
        db.exec(QStringLiteral("INSERT INTO followups (task_id, follow_date, person, result, next_follow_date) "
                               "VALUES (?, ?, ?, ?, ?)"),
                {task_id, followup.follow_date, followup.person, followup.result, followup.next_follow_date});
    touched.created(QStringLiteral("followups"), insert.lastInsertId().toLongLong());
    db.exec(QStringLiteral("UPDATE tasks SET next_follow_date = ?, follow_time = ?, status = ? WHERE id = ?"),
            {followup.next_follow_date, followup.next_follow_time, task_status::waiting, task_id});
    return finish(db, touched, task_id, WriteResult::written);
}

WriteResult update_task(int task_id, const TaskEdit &edit, WriteReport *report)
{
    // The column names are this list's own, never the caller's text.
    QStringList assignments;
    QVariantList params;
    const auto set = [&](const char *column, const auto &value) {
        if (value) {
            assignments << QLatin1String(column) + QStringLiteral(" = ?");
            params << QVariant(*value);
        }
    };
    set("title", edit.title);
    set("task_type", edit.task_type);
    set("sender", edit.sender);
    set("create_date", edit.create_date);
    set("deadline", edit.deadline);
    set("next_follow_date", edit.next_follow_date);
    set("description", edit.description);
    set("file_path", edit.file_path);
    set("letter_number", edit.letter_number);
    set("letter_date", edit.letter_date);
    set("event_date", edit.event_date);
    set("event_time", edit.event_time);
    set("follow_time", edit.follow_time);
    set("recurrence", edit.recurrence);

    Touched touched(report);
    Connection db(Connection::Mode::write);
    if (!task_exists(db, task_id))
        return WriteResult::missing;
    if (assignments.isEmpty())
        return WriteResult::unchanged;
    touched.before(db, QStringLiteral("tasks"), task_id);
    params << task_id;
    db.exec(QStringLiteral("UPDATE tasks SET %1 WHERE id = ?").arg(assignments.join(QStringLiteral(", "))), params);
    return finish(db, touched, task_id, WriteResult::written, {task_id});
}

void save_order(const QList<ShownPriority> &rows_in_order, WriteReport *report)
{
    Touched touched(report);
    Connection db(Connection::Mode::write);
    QSqlQuery update;
    bool prepared = false;
    bool written = false;
    int priority = first_priority;
    for (const ShownPriority &row : rows_in_order) {
        const int wanted = priority--;
        if (row.priority == wanted)
            continue;
        if (!prepared) {
            update = db.prepare(QStringLiteral("UPDATE tasks SET priority = ? WHERE id = ?"));
            prepared = true;
        }
        touched.before(db, QStringLiteral("tasks"), row.task_id);
        db.run(update, {wanted, row.task_id});
        written = true;
    }
    if (!written)
        return;
    finish(db, touched, ChangeNotice::several_tasks, WriteResult::written);
}
