#include "views/task_detail.h"

#include <QKeyEvent>
#include <QLabel>
#include <QResizeEvent>

InfoRow::InfoRow(const QString &, const QString &, QWidget *parent) : QFrame(parent) {}
void InfoRow::set_value(const QVariant &) {}
void InfoRow::set_badge(const QString &, const QString &) {}
QString InfoRow::value_text() const { return QString(); }

TaskDetail::TaskDetail(int task_id, QWidget *parent_list) : task_id(task_id), parent_list(parent_list)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

QSize TaskDetail::initial_size(const QRect &) { return QSize(900, 700); }
bool TaskDetail::is_compact(const QSize &size) { return size.width() < 820 || size.height() < 650; }

TaskDetail::FileOpener &TaskDetail::file_opener()
{
    static FileOpener opener = [](const QString &) { return false; };
    return opener;
}

void TaskDetail::load_task() {}
void TaskDetail::open_followup() {}
void TaskDetail::after_followup_saved() {}
void TaskDetail::mark_done() {}
void TaskDetail::restore_task() {}
void TaskDetail::open_attachment() {}
void TaskDetail::open_edit() {}
void TaskDetail::apply_responsive_layout() {}
void TaskDetail::resizeEvent(QResizeEvent *event) { QWidget::resizeEvent(event); }
void TaskDetail::keyPressEvent(QKeyEvent *event) { QWidget::keyPressEvent(event); }
