#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

class QKeyEvent;
class QWidget;
struct Question;

namespace form_parts {

// The keyboard and the closing of an entry form, for the user's typing's sake.
//
// Keys: Ctrl+S saves wherever the focus is. Ctrl+Return (or Enter) saves too, except in a
// multi-line field, where it is the field's. Return saves from a single-line field (a text, a
// date, a time) and from the closed type list, as a dialog's default button would; on a focused
// button it presses the button; in a multi-line field it starts a new line. Escape closes the
// form.
//
// Closing: a form whose fields differ from what they held when it opened (or loaded its task)
// asks first whether to drop the changes, No being the default and the escape answer; a form
// whose fields are as they were, and a form just saved, close without a question.
//
// The guard lives as a child of its form, and watches its keys and its close events.
class FormGuard : public QObject {
    Q_OBJECT
public:
    // `save` is the form's save; `more_state` gives what the form holds beyond its fields (a
    // chosen attachment), compared as the fields are.
    FormGuard(QWidget *form, std::function<void()> save, std::function<QString()> more_state = {});

    // What the fields hold now counts as unchanged.
    void mark_unchanged();
    bool has_changes() const;
    // The end of a successful save: the form closes without the question.
    void close_after_save();

    // Asks whether to drop the changes, the form brought to the front first. True for Yes, after
    // which the form closes without asking again; a form without changes needs no answer.
    bool may_drop_changes();
    // From now on the form closes without asking: the process is ending and nobody may hold it up.
    void release() { _released = true; }

    // The guard of a form, or null for a window without one.
    static FormGuard *of(const QWidget *form);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStringList state() const;
    bool handle_key(QKeyEvent *event);

    QWidget *_form;
    std::function<void()> _save;
    std::function<QString()> _more_state;
    QStringList _unchanged;
    bool _released = false;
    bool _asking = false;
};

// Return or Enter without a modifier on a focused button presses it: outside a dialog a button
// leaves Return to its window. True when a button was pressed.
bool click_focused_button(const QWidget *window, const QKeyEvent *event);

// The question a changed form asks before it closes: "بستن فرم".
Question drop_changes_question();

// The tray's exit: every form on screen that holds changes comes to the front and asks, one after
// the other. True when every one may go (their changes dropped); false at the first No, and the
// exit is not to happen then.
bool may_drop_changes_of_open_forms();
// The end of the session: every form closes without asking.
void release_open_forms();

} // namespace form_parts
