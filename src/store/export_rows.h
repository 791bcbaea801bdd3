#pragma once

#include "store/connection.h"
#include "store/day_rules.h"
#include "store/task_filter.h"

#include <QSqlQuery>
#include <QStringList>

// The rows of the Excel export, in one connection and one snapshot, so the follow-ups are those
// of exactly the listed tasks: the tasks a filter lists in the all-tasks view's order, then
// their follow-ups. The queries are read with next_row. Each step throws DbError.
class ExportRows {
public:
    explicit ExportRows(const task_filter::Choice &choice);

    qint64 task_count();
    qint64 followup_count();
    // The listed tasks' `columns` (names of the tasks table's columns).
    QSqlQuery tasks(const QStringList &columns);
    // Their follow-ups, each with its task's title: task_title, follow_date, person, result and
    // next_follow_date; by task, newest first, each task's oldest first.
    QSqlQuery followups();

private:
    QString listed() const;

    Connection _db;
    day_rules::Condition _where;
};
