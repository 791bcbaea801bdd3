/*
 * Counts and lists one filter's tasks and their follow-ups over a single connection. The condition
 * is built once, and its SQL and parameters go into each query, so counts and lists follow the
 * same rule.
 */
#include "store/export_rows.h"

// The condition is built with _db, so _db must stay declared before _where: members are
// initialised in that order.
ExportRows::ExportRows(const task_filter::Choice &choice) : _where(task_filter::condition(_db, choice)) {}

QString ExportRows::listed() const
{
    // The placeholders are still open here; whoever runs this text must pass _where.params.
    return QStringLiteral("SELECT id, title AS task_title FROM tasks WHERE ") + _where.sql;
}

qint64 ExportRows::task_count()
{
    return _db.scalar(QStringLiteral("SELECT COUNT(*) FROM tasks WHERE ") + _where.sql, _where.params).toLongLong();
}

qint64 ExportRows::followup_count()
{
    return _db
        .scalar(QStringLiteral("SELECT COUNT(*) FROM (") + listed()
                    + QStringLiteral(") AS t JOIN followups AS f ON f.task_id = t.id"),
                _where.params)
        .toLongLong();
}

QSqlQuery ExportRows::tasks(const QStringList &columns)
{
    // Column names cannot be bound as parameters and enter the SQL as they stand.
    return _db.exec(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM tasks WHERE ")
                        + _where.sql + QStringLiteral(" ORDER BY ") + task_filter::order,
                    _where.params);
}

QSqlQuery ExportRows::followups()
{
    return _db.exec(QStringLiteral("SELECT t.task_title, f.follow_date, f.person, f.result, f.next_follow_date FROM (")
                        + listed() + QStringLiteral(") AS t JOIN followups AS f ON f.task_id = t.id ORDER BY t.id DESC, f.id"),
                    _where.params);
}
