#pragma once

#include "store/report_queries.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>

// The report's list of done tasks as a table: title, type, sender and done date. It knows its
// whole length from the report's counts, and reads its rows a page at a time, only the pages the
// view asks for, keeping the few it used last: a year's list at a million tasks opens as fast as
// a week's, scrolls anywhere at once, and holds no more than a few pages.
class DoneTasksModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int default_page_rows = 100;
    static constexpr int default_pages_kept = 8;

    explicit DoneTasksModel(QObject *parent = nullptr, int page_rows = default_page_rows,
                            int pages_kept = default_pages_kept);

    // Shows the done list of `report`, read from its first page when the view asks for it.
    void set_report(const report_queries::Report &report);

    // The pages held read now.
    int pages_cached() const { return int(_pages.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // A page the view asked for could not be read; its rows stay empty, and no more are read
    // until a report is shown again.
    void read_failed(const QString &engine_text);

private:
    // The task at `row`, read with its page when that is not held; null when it could not be
    // read (or a change since the report came left the page short).
    const report_queries::DoneTask *task_at(int row) const;

    struct Page {
        QList<report_queries::DoneTask> tasks;
        quint64 used = 0;
    };
    int _page_rows;
    int _pages_kept;
    report_queries::Report _report;
    int _length = 0;
    mutable QHash<qsizetype, Page> _pages;
    mutable quint64 _uses = 0;
    mutable bool _stalled = false;
};
