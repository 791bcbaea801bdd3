/*
 * Builds a preset Qt progress dialog and hands its ownership to the caller.
 */
#include "ui/busy_dialog.h"

#include <QProgressDialog>

std::unique_ptr<QProgressDialog> make_busy_dialog(const QString &title, const QString &label, QWidget *parent)
{
    // Must be destroyed before `parent`, which would otherwise delete it too.
    auto dialog = std::make_unique<QProgressDialog>(parent);
    dialog->setWindowTitle(title);
    dialog->setLabelText(label);
    dialog->setLayoutDirection(Qt::RightToLeft);
    dialog->setCancelButton(nullptr);
    // With both ends 0, Qt shows a busy indicator, not a percentage.
    dialog->setRange(0, 0);
    return dialog;
}
