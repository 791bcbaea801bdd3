#include "store/day_counts.h"

#include "store/day_rules.h"
#include "store/vocabulary.h"

#include <QStringList>

namespace {
constexpr auto not_done = day_rules::NullStatus::not_done;
}

DueCounts count_due_on(Connection &db, const QString &day)
{
    const day_rules::Condition due = day_rules::due_on(day, not_done);
    QSqlQuery rows = db.exec(
        QStringLiteral("SELECT task_type, COUNT(*) AS tasks FROM tasks WHERE %1 GROUP BY task_type").arg(due.sql),
        due.params);
    DueCounts counts;
    while (next_row(rows)) {
        const QString type = rows.value(QStringLiteral("task_type")).toString();
        const int tasks = rows.value(QStringLiteral("tasks")).toInt();
        if (type == task_type::meeting)
            counts.meetings += tasks;
        else if (type == task_type::webinar)
            counts.webinars += tasks;
        else
            counts.follow_ups += tasks;
    }
    return counts;
}

int count_overdue(Connection &db, const QString &today)
{
    // The parts of the overdue rule, each answered by its index alone, as the day view counts them.
    int count = 0;
    for (const day_rules::Condition &part : day_rules::overdue_parts(today))
        count += db.scalar(QStringLiteral("SELECT COUNT(*) FROM tasks WHERE ") + part.sql, part.params).toInt();
    return count;
}

QMap<QString, int> count_due_by_day(Connection &db, const QString &first, const QString &last)
{
    // Each half is grouped by the date its own index holds, so neither reads a row of the table;
    // a day that has tasks of both halves comes twice and is added up here.
    QStringList halves;
    QVariantList params;
    for (const day_rules::DueHalf &half : day_rules::due_between(first, last, not_done)) {
        halves << QStringLiteral("SELECT %1 AS day, COUNT(*) AS tasks FROM tasks WHERE %2 GROUP BY %1")
                      .arg(half.day_column, half.condition.sql);
        params << half.condition.params;
    }
    QSqlQuery rows = db.exec(halves.join(QStringLiteral(" UNION ALL ")), params);
    QMap<QString, int> by_day;
    while (next_row(rows))
        by_day[rows.value(QStringLiteral("day")).toString()] += rows.value(QStringLiteral("tasks")).toInt();
    return by_day;
}

DigestCounts count_for_digest(const QString &today)
{
    Connection db(Connection::Mode::read_only);
    DigestCounts counts;
    counts.due = count_due_on(db, today);
    counts.overdue = count_overdue(db, today);
    return counts;
}

QMap<QString, int> count_due_by_day(const QString &first, const QString &last)
{
    Connection db(Connection::Mode::read_only);
    return count_due_by_day(db, first, last);
}
