#include "report/export_progress.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <algorithm>

namespace {
// Events run at least this often while the dialog is up, so the window never looks frozen.
constexpr qint64 events_every_ms = 30;
// The dialog counts in int; a share of 10,000 keeps any total in range.
constexpr int steps = 10000;
} // namespace

int &ExportProgress::delay_ms()
{
    static int delay = 600;
    return delay;
}

ExportProgress::ExportProgress(QWidget *parent, const QString &label)
{
    _dialog = new QProgressDialog(label, QStringLiteral("انصراف"), 0, steps, parent);
    _dialog->setObjectName(QStringLiteral("exportProgress"));
    _dialog->setWindowTitle(QStringLiteral("در حال ذخیره"));
    _dialog->setLayoutDirection(Qt::RightToLeft);
    // While the export reads its snapshot no window may start a write, which would wait on it.
    _dialog->setWindowModality(Qt::ApplicationModal);
    _dialog->setMinimumDuration(delay_ms());
    _dialog->setAutoReset(false);
    _dialog->setAutoClose(false);
    _dialog->setMinimumWidth(360);
    _dialog->setValue(0);
}

ExportProgress::~ExportProgress() { delete _dialog.data(); }

bool ExportProgress::advance(qint64 done, qint64 total)
{
    if (_since_events.isValid() && _since_events.elapsed() < events_every_ms)
        return !_cancelled && _dialog && !_dialog->wasCanceled();
    _since_events.start();
    if (_cancelled || !_dialog || _dialog->wasCanceled()) {
        // A writer may still be finishing a step it cannot break off; the windows keep painting
        // until it has.
        _cancelled = true;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return false;
    }
    const int value = total > 0 ? int(std::min<qint64>(done, total) * steps / total) : 0;
    // A modal dialog runs the events itself once it is shown; before that, only what keeps
    // the windows painted runs, and nothing the user does elsewhere starts another action.
    _dialog->setValue(std::min(value, steps - 1));
    if (_dialog && !_dialog->isVisible())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!_dialog || _dialog->wasCanceled())
        _cancelled = true;
    return !_cancelled;
}
