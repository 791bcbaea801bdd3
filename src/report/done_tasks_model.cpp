/*
 * Serves a long list of done tasks to a view from a small cache of pages. set_report() empties the
 * cache and takes the row count from the report; data() then gets each row through task_at(),
 * which reads the row's page on a miss and stamps it as the latest used. A failed read stalls the
 * model: pages already held still show, but no other is read until the next set_report().
 */
#include "report/done_tasks_model.h"

#include "report/report_texts.h"
#include "store/connection.h"

#include <QMetaObject>
#include <algorithm>

// Both sizes are at least 1: a page of 0 rows would divide by zero in task_at(), and 0 pages kept
// would make it evict from an empty hash.
DoneTasksModel::DoneTasksModel(QObject *parent, int page_rows, int pages_kept)
    : QAbstractTableModel(parent), _page_rows(std::max(1, page_rows)), _pages_kept(std::max(1, pages_kept))
{
}

void DoneTasksModel::set_report(const report_queries::Report &report)
{
    beginResetModel();
    _report = report;
    _length = report.total.done;
    _pages.clear();
    _stalled = false;
    endResetModel();
}

int DoneTasksModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : _length; }

int DoneTasksModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(report_texts::done_headings().size());
}

const report_queries::DoneTask *DoneTasksModel::task_at(int row) const
{
    if (row < 0 || row >= _length)
        return nullptr;
    // With 100 rows a page, row 250 is on page 2, read from offset 200, at index 50.
    const qsizetype page = row / _page_rows;
    auto found = _pages.find(page);
    if (found == _pages.end()) {
        if (_stalled)
            return nullptr;
        QList<report_queries::DoneTask> tasks;
        try {
            tasks = report_queries::read_done_tasks(_report, page * _page_rows, _page_rows);
        } catch (const DbError &error) {
            // Told once, after the paint that asked: no box opens inside a paint.
            _stalled = true;
            auto *self = const_cast<DoneTasksModel *>(this);
            // The text is copied, as the error is gone when the queued call runs; with self as
            // context, the call is dropped if the model dies first.
            QMetaObject::invokeMethod(self, [self, text = error.text()] { emit self->read_failed(text); },
                                      Qt::QueuedConnection);
            return nullptr;
        }
        // The page used longest ago makes room.
        if (_pages.size() >= _pages_kept) {
            // Evicting comes before the insert, since the new page's stamp of 0 would make it the
            // oldest.
            auto oldest = std::min_element(_pages.begin(), _pages.end(),
                                           [](const Page &a, const Page &b) { return a.used < b.used; });
            _pages.erase(oldest);
        }
        found = _pages.insert(page, {std::move(tasks), 0});
    }
    found->used = ++_uses;
    const qsizetype at = row - page * _page_rows;
    // The pointer leads into the cached page, so it holds only until a later read or set_report()
    // changes the cache.
    return at < found->tasks.size() ? &found->tasks[at] : nullptr;
}

QVariant DoneTasksModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // AlignAbsolute keeps the text at the right even in a right-to-left layout, which would
    // otherwise mirror it.
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const report_queries::DoneTask *task = task_at(index.row());
    if (!task)
        return {};
    switch (index.column()) {
    case 0:
        return report_texts::shown_text(task->title, role == Qt::ToolTipRole ? 1000 : 300);
    case 1:
        return report_texts::type_label(task->type);
    case 2:
        return report_texts::shown_text(task->sender);
    case 3:
        return task->done_date;
    default:
        return {};
    }
}

QVariant DoneTasksModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return report_texts::done_headings().value(section);
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return QAbstractTableModel::headerData(section, orientation, role);
}
