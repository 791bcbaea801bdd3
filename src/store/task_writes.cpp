#include "store/task_writes.h"

#include "store/change_notice.h"
#include "store/clock.h"
#include "store/connection.h"
#include "store/dates.h"
#include "store/task_search.h"
#include "store/vocabulary.h"

#include <QSqlQuery>
#include <QStringList>

namespace {

bool task_exists(Connection &db, int task_id)
{
    return db.scalar(QStringLiteral("SELECT 1 FROM tasks WHERE id = ?"), {task_id}).isValid();
}

// Brings the search index up to date in the write's own transaction, commits, then tells every
// window; a result that changed nothing sends no notice.
WriteResult finish(Connection &db, int task_id, WriteResult result)
{
    task_search::refresh_noted_rows(db);
    db.commit();
    if (result == WriteResult::written)
        ChangeNotice::instance().send(task_id);
    return result;
}

} // namespace

WriteResult mark_task_done(int task_id)
{
    Connection db(Connection::Mode::write);
    // A NULL status is a task not done, as in every list.
    const QSqlQuery update =
        db.exec(QStringLiteral("UPDATE tasks SET status = ?, done_date = ? WHERE id = ? AND status IS NOT ?"),
                {task_status::done, app_clock::today_string(), task_id, task_status::done});
    if (update.numRowsAffected() > 0)
        return finish(db, task_id, WriteResult::written);
    return task_exists(db, task_id) ? WriteResult::unchanged : WriteResult::missing;
}

QString restore_date(const RestoreFacts &facts)
{
    QString next = facts.next_follow_date.trimmed();
    for (qsizetype i = 0; next.isEmpty() && i < facts.followup_next_dates.size(); ++i)
        next = facts.followup_next_dates.at(i).trimmed();
    if (next.isEmpty())
        next = facts.deadline.trimmed();
    if (next.isEmpty())
        next = facts.today;
    // A real day in another writing is stored in the one form the day rules compare.
    return canonical_date(next).value_or(next);
}

WriteResult restore_task(int task_id)
{
    Connection db(Connection::Mode::write);
    QSqlQuery task = db.exec(
        QStringLiteral("SELECT status, task_type, next_follow_date, deadline FROM tasks WHERE id = ?"), {task_id});
    if (!next_row(task))
        return WriteResult::missing;
    if (text_or_empty(task.value(QStringLiteral("status"))) != task_status::done)
        return WriteResult::unchanged;
    if (is_event_type(text_or_empty(task.value(QStringLiteral("task_type"))))) {
        db.exec(QStringLiteral("UPDATE tasks SET status = ?, done_date = NULL WHERE id = ?"), {task_status::open, task_id});
        return finish(db, task_id, WriteResult::written);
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
    return finish(db, task_id, WriteResult::written);
}

WriteResult delete_task(int task_id)
{
    Connection db(Connection::Mode::write);
    if (!task_exists(db, task_id))
        return WriteResult::missing;
    db.exec(QStringLiteral("DELETE FROM followups WHERE task_id = ?"), {task_id});
    db.exec(QStringLiteral("DELETE FROM tasks WHERE id = ?"), {task_id});
    return finish(db, task_id, WriteResult::written);
}

WriteResult save_followup(int task_id, const FollowUp &followup)
{
    Connection db(Connection::Mode::write);
    if (!task_exists(db, task_id))
        return WriteResult::missing;
    db.exec(QStringLiteral("INSERT INTO followups (task_id, follow_date, person, result, next_follow_date) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {task_id, followup.follow_date, followup.person, followup.result, followup.next_follow_date});
    db.exec(QStringLiteral("UPDATE tasks SET next_follow_date = ?, follow_time = ?, status = ? WHERE id = ?"),
            {followup.next_follow_date, followup.next_follow_time, task_status::waiting, task_id});
    return finish(db, task_id, WriteResult::written);
}

WriteResult update_task(int task_id, const TaskEdit &edit)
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

    Connection db(Connection::Mode::write);
    if (!task_exists(db, task_id))
        return WriteResult::missing;
    if (assignments.isEmpty())
        return WriteResult::unchanged;
    params << task_id;
    db.exec(QStringLiteral("UPDATE tasks SET %1 WHERE id = ?").arg(assignments.join(QStringLiteral(", "))), params);
    return finish(db, task_id, WriteResult::written);
}

void save_order(const QList<ShownPriority> &rows_in_order)
{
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
        db.run(update, {wanted, row.task_id});
        written = true;
    }
    if (!written)
        return;
    finish(db, ChangeNotice::several_tasks, WriteResult::written);
}
