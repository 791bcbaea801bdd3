#pragma once

#include "store/connection.h"

#include <QString>
#include <exception>

class QWidget;

// A warning box titled "خطا" with one line of text; modal.
void show_error_message(QWidget *parent, const QString &text);

// The one warning for a database write the user started that failed: "ذخیره در پایگاه داده
// انجام نشد.", then for the common causes a Persian line that names it (the file is in use by
// another program, the disk is full, the file cannot be written), then the engine's text.
void show_write_failed(QWidget *parent, const QString &engine_text);
void show_write_failed(QWidget *parent, const DbError &error);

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
        show_write_failed(parent, QString::fromLocal8Bit(error.what()));
    }
    return false;
}
