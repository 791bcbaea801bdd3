#pragma once

#include "store/report_queries.h"

#include <QAbstractTableModel>
#include <QList>

// The report's list of done tasks as a table: title, type, sender and done date. The rows are
// the report's own (read once with its counts); the view is handed them a page at a time, so a
// year's list opens as fast as a week's.
class DoneTasksModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void set_tasks(QList<report_queries::DoneTask> tasks);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    static constexpr int page_rows = 200;

private:
    QList<report_queries::DoneTask> _tasks;
    qsizetype _shown = 0;
};
