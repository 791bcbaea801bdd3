#pragma once

#include "store/connection.h"
#include "store/task_writes.h"
#include "ui/warning_box.h"

#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QMessageBox;
class QWidget;

// The one warning for a database write the user started that failed: "ذخیره در پایگاه داده
// انجام نشد.", then for the common causes a Persian line that names it (the file is in use by
// another program, the disk is full, the file or its folder cannot be written), then the engine's
// text.
void show_write_failed(QWidget *parent, const DbError &error);

// What a failed write whose file is damaged leads to instead of the failed-write warning: the
// start installs the damaged-database answers here (restore, repair, fresh start), so that such a
// write is never a dead end. Empty by default, when the failed-write warning shows.
void set_damaged_write_answer(std::function<void(QWidget *parent)> answer);

// The Persian line for the cause of a failed write, or an empty string when it is none of the
// common ones.
QString write_failure_cause(const DbError &error);

// Runs a write operation; a failure shows the failed-write warning and returns false.
// Nothing escapes, so it is safe to call from a slot.
template <class Operation>
bool run_write(QWidget *parent, Operation &&operation)
{
    try {
        operation();
        return true;
    } catch (const DbError &error) {
        show_write_failed(parent, error);
    } catch (const std::exception &error) {
        // Any other failure is told as the engine's of an unknown cause.
        show_write_failed(parent, DbError(QString::fromLocal8Bit(error.what())));
    }
    return false;
}

// The warning for a write to a task that another window deleted meanwhile.
void show_task_missing(QWidget *parent);

// Runs one of the store's writes to an existing task (task_writes.h). A failure shows the
// failed-write warning and gives no value; a task that is gone shows show_task_missing and gives
// WriteResult::missing. Nothing escapes.
template <class Operation>
std::optional<WriteResult> run_task_write(QWidget *parent, Operation &&operation)
{
    std::optional<WriteResult> result;
    if (!run_write(parent, [&] { result = operation(); }))
        return std::nullopt;
    if (result == WriteResult::missing)
        show_task_missing(parent);
    return result;
}

// A question before an action that changes a task (done, restore, delete). No is the default and
// the escape button, so Escape, closing the box and the tray's exit all answer No.
struct Question {
    QString title;
    QString text;        // shown as plain text, so a task's title in it is never read as markup
    QString yes_text;
    QString no_text = QStringLiteral("انصراف");
    QString style_sheet = {}; // the box's own look, when it has one
};
// True exactly when the user pressed Yes. The buttons are named questionYesButton and
// questionNoButton.
bool ask_question(QWidget *parent, const Question &question);

// The look of a question whose Yes gives something up (typed text, a task's done state): its
// Yes in the forms' amber of caution, on white.
QString caution_question_style();

// The question box as it is run, before it runs: what ask_question executes, and what the
// gallery pictures. (The warning box is ui/warning_box.h.)
std::unique_ptr<QMessageBox> make_question_box(QWidget *parent, const Question &question);
