/*
 * Serves a flat, read-only table from a list held in full, where _shown alone decides how many
 * rows a view can see: set_tasks starts that count over and fetchMore raises it.
 */
#include "report/done_tasks_model.h"

#include "report/report_texts.h"

#include <algorithm>

void DoneTasksModel::set_tasks(QList<report_queries::DoneTask> tasks)
{
    beginResetModel();
    _tasks = std::move(tasks);
    _shown = std::min<qsizetype>(page_rows, _tasks.size());
    endResetModel();
}

int DoneTasksModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(_shown); }

int DoneTasksModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(report_texts::done_headings().size());
}

QVariant DoneTasksModel::data(const QModelIndex &index, int role) const
{
    // Rows held but not yet fetched answer as empty, like an invalid index.
    if (!index.isValid() || index.row() >= _shown)
        return {};
    const report_queries::DoneTask &task = _tasks[index.row()];
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        switch (index.column()) {
        case 0:
            return report_texts::shown_text(task.title, role == Qt::ToolTipRole ? 1000 : 300);
        case 1:
            return report_texts::type_label(task.type);
        case 2:
            return report_texts::shown_text(task.sender);
        case 3:
            return task.done_date;
        default:
            return {};
        }
    }
    // Without AlignAbsolute, Qt would mirror AlignRight to the left edge in a right-to-left view.
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    return {};
}

QVariant DoneTasksModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return report_texts::done_headings().value(section);
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool DoneTasksModel::canFetchMore(const QModelIndex &parent) const { return !parent.isValid() && _shown < _tasks.size(); }

void DoneTasksModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    // With 450 tasks _shown goes 200, 400, 450; the check above keeps more at 1 or higher, so the
    // inserted range is never empty.
    const qsizetype more = std::min<qsizetype>(page_rows, _tasks.size() - _shown);
    // The last row is inclusive, hence the - 1; _shown may grow only after this call, because
    // rowCount reads it.
    beginInsertRows({}, int(_shown), int(_shown + more - 1));
    _shown += more;
    endInsertRows();
}
