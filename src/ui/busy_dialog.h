#pragma once

#include <QString>
#include <memory>

class QProgressDialog;
class QWidget;

// The progress window of a long step the user waits for: titled, right to left, with no cancel
// button, and `label` over a bar that runs without end until a range is given.
std::unique_ptr<QProgressDialog> make_busy_dialog(const QString &title, const QString &label, QWidget *parent = nullptr);
