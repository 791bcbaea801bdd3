#pragma once

#include <QMessageBox>
#include <QString>
#include <memory>

class QShowEvent;
class QWidget;

// The message box of every window. Once its text has given it its size, it opens by the windows'
// one rule (window_sizing.h): centred on its parent's window and wholly inside the screen's
// available area, where Qt's own placement lets the window manager's border stand past the
// screen's right and bottom edges. Its buttons carry no desktop theme's icons.
class PlacedMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent *event) override;
};

// The plain warning of every window: a box titled "خطا" with the text as plain text and one
// button "باشه"; modal. It lives in the lowest room with windows so that every room that has
// windows may show it; the forms build their failed-write warning and their questions on it.
// A non-empty `detail` (the engine's or the system's own words, often English) is not shown in
// the text but behind the box's "جزئیات" button.
void show_error_message(QWidget *parent, const QString &text, const QString &detail = QString());

// The warning box as it is run, before it runs: what show_error_message executes, and what the
// gallery pictures.
std::unique_ptr<QMessageBox> make_error_box(QWidget *parent, const QString &text, const QString &detail = QString());

// Puts `detail` behind the box's details button, which reads "جزئیات"; nothing when it is empty.
void set_box_detail(QMessageBox *box, const QString &detail);
// Unfolds the detail of a box that has one, as if its "جزئیات" had been pressed.
void open_box_detail(QMessageBox *box);

// An information box with one "باشه" button (Escape too), the text as plain text and `detail`
// behind "جزئیات": for what the program did or found and the user should know.
std::unique_ptr<QMessageBox> make_notice_box(QWidget *parent, const QString &title, const QString &text,
                                             const QString &detail = QString());

// The warning for tasks that could not be read (a list, a count, an export): "خطا", then
// "خواندن کارها از پایگاه داده انجام نشد." and what the user can do; the engine's text behind
// "جزئیات".
void show_read_failed(QWidget *parent, const QString &engine_text);

// The information box that confirms a save (the entry forms', a delete, a written export); OK
// reads "باشه". Modal.
void show_success_message(QWidget *parent, const QString &title, const QString &text);
// The same box before it runs, for the gallery's picture.
std::unique_ptr<QMessageBox> make_success_box(QWidget *parent, const QString &title, const QString &text);
