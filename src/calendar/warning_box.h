#pragma once

#include <QString>
#include <memory>

class QMessageBox;
class QWidget;

// The plain warning of every window: a box titled "خطا" with the text as plain text and one
// button "باشه"; modal. It lives in the lowest room with windows so that every room that has
// windows may show it; the forms build their failed-write warning and their questions on it.
void show_error_message(QWidget *parent, const QString &text);

// The warning box as it is run, before it runs: what show_error_message executes, and what the
// gallery pictures.
std::unique_ptr<QMessageBox> make_error_box(QWidget *parent, const QString &text);
