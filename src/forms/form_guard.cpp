#include "forms/form_guard.h"

#include "forms/messages.h"
#include "ui/window_sizing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QShortcut>
#include <QTextEdit>
#include <QWidget>

namespace form_parts {

namespace {

bool is_multi_line(const QWidget *widget)
{
    return qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget);
}

} // namespace

Question drop_changes_question()
{
    return {.title = QStringLiteral("بستن فرم"),
            .text = QStringLiteral("تغییرات ذخیره‌نشده از دست می‌رود. فرم بسته شود؟"),
            .yes_text = QStringLiteral("بله، بسته شود"),
            .no_text = QStringLiteral("انصراف"),
            .style_sheet = caution_question_style()};
}

// The first snapshot is taken here, so the form's fields have to exist already and more_state has
// to be callable. Values filled in later count as changes until mark_unchanged() is called again.
FormGuard::FormGuard(QWidget *form, std::function<void()> save, std::function<QString()> more_state)
    : QObject(form), _form(form), _save(std::move(save)), _more_state(std::move(more_state))
{
    form->installEventFilter(this);
    auto *save_key = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), form);
    connect(save_key, &QShortcut::activated, this, [this] { _save(); });
    mark_unchanged();
}

FormGuard *FormGuard::of(const QWidget *form)
{
    return form ? form->findChild<FormGuard *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QStringList FormGuard::state() const
{
    // Every field of the form itself, in the order they were made; a dialog of the form (the
    // calendar of a date field) is not the form.
    QStringList texts;
    for (const QWidget *widget : _form->findChildren<QWidget *>()) {
        if (widget->window() != _form)
            continue;
        if (const auto *line = qobject_cast<const QLineEdit *>(widget))
            texts << line->text();
        else if (const auto *box = qobject_cast<const QTextEdit *>(widget))
            texts << box->toPlainText();
        else if (const auto *list = qobject_cast<const QComboBox *>(widget))
            texts << list->currentText();
        else if (const auto *check = qobject_cast<const QCheckBox *>(widget))
            texts << (check->isChecked() ? QStringLiteral("checked") : QString());
    }
    if (_more_state)
        texts << _more_state();
    return texts;
}

void FormGuard::mark_unchanged() { _unchanged = state(); }

bool FormGuard::has_changes() const { return state() != _unchanged; }

void FormGuard::close_after_save()
{
    // close() delivers its event to the filter before it returns, so the flag has to be set first.
    _released = true;
    _form->close();
}

bool FormGuard::may_drop_changes()
{
    if (_released || !has_changes())
        return true;
    // A second close while the question is still open is refused rather than asked about again.
    if (_asking)
        return false;
    show_in_front(_form);
    _asking = true;
    // The form, and this guard as its child, may be destroyed while the question is open. No
    // member may be touched after that, and there is nothing left to hold up.
    const QPointer<FormGuard> alive(this);
    const bool drop = ask_question(_form, drop_changes_question());
    if (!alive)
        return true;
    _asking = false;
    if (drop)
        _released = true;
    return drop;
}

bool FormGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != _form)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::Close) {
        const QPointer<FormGuard> alive(this);
        if (may_drop_changes())
            return false;
        // A form gone while it asked has nothing left to close.
        if (alive)
            event->ignore();
        return true;
    }
    // Keys reach the form when the focused field has no use for them.
    if (event->type() == QEvent::KeyPress)
        return handle_key(static_cast<QKeyEvent *>(event));
    return QObject::eventFilter(watched, event);
}

bool click_focused_button(const QWidget *window, const QKeyEvent *event)
{
    auto *button = qobject_cast<QAbstractButton *>(window->focusWidget());
    // The keypad's Enter arrives with KeypadModifier set, which is masked out so that it counts as
    // unmodified.
    if (!button || (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    button->click();
    return true;
}

bool FormGuard::handle_key(QKeyEvent *event)
{
    // Enter is the keypad's Return.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QWidget *focus = _form->focusWidget();
    if (enter && modifiers == Qt::ControlModifier) {
        if (is_multi_line(focus))
            return false;
        _save();
        return true;
    }
    // This comes before the plain Return test below, so that a focused button is pressed instead
    // of the form being saved.
    if (click_focused_button(_form, event))
        return true;
    if (enter && modifiers == Qt::NoModifier) {
        if (qobject_cast<QLineEdit *>(focus) || qobject_cast<QComboBox *>(focus)) {
            _save();
            return true;
        }
        return false;
    }
    if (event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        // This is an ordinary close: the event filter asks about changes as it would for the
        // window's close button.
        _form->close();
        return true;
    }
    return false;
}

bool may_drop_changes_of_open_forms()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        FormGuard *guard = FormGuard::of(window);
        // Hidden windows are passed over without a question, and the first No ends the walk,
        // leaving later forms unasked.
        if (guard && window->isVisible() && !guard->may_drop_changes())
            return false;
    }
    return true;
}

// Nothing is closed here; the guards, those of hidden windows included, merely stop objecting to a
// later close.
void release_open_forms()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (FormGuard *guard = FormGuard::of(window))
            guard->release();
    }
}

} // namespace form_parts
