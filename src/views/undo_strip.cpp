/*
 * Shows a bar with a message and an undo button, holding at most one step that can be undone. An
 * offer replaces the step held and restarts the countdown; timeout, an empty offer or the undo
 * itself clears it and hides the bar. The button and the window's undo shortcut both end in the
 * same slot, which tells listeners when the step was reversed.
 */
#include "views/undo_strip.h"

#include "forms/messages.h"
#include "ui/palette.h"
#include "ui/reading_button.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QShortcut>

namespace {

// The selectors match the object names set in the constructor, so a name changed in one place only
// loses its styling.
const char *const strip_style = R"(
QFrame#undoStripBar { background: @text; border-radius: 10px; }
QLabel#undoText { color: @card; font-size: 13px; background: transparent; }
QPushButton#undoButton {
    background: transparent; color: @focus_light; border: 1px solid @focus_light; border-radius: 8px;
    padding: 4px 14px; font-size: 13px; font-weight: 700;
}
QPushButton#undoButton:hover { background: @accent_hover; }
QPushButton#undoButton:focus { border: 2px solid @card; }
)";

} // namespace

UndoStrip::UndoStrip(QWidget *window) : QWidget(window), _window(window)
{
    setObjectName(QStringLiteral("undoStrip"));
    setStyleSheet(palette::style(strip_style));
    // Clear of the window's edges, whichever layout the window puts it in.
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(16, 6, 16, 6);
    auto *bar = new QFrame;
    bar->setObjectName(QStringLiteral("undoStripBar"));
    outer->addWidget(bar);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(14, 6, 10, 6);
    layout->setSpacing(10);
    _text = new QLabel;
    _text->setObjectName(QStringLiteral("undoText"));
    _text->setTextFormat(Qt::PlainText);
    _button = new ReadingButton(QStringLiteral("واگرد"));
    _button->setObjectName(QStringLiteral("undoButton"));
    _button->setAccessibleName(QStringLiteral("واگرد"));
    _button->setToolTip(QStringLiteral("واگرد (Ctrl+Z)"));
    layout->addWidget(_text, 1);
    layout->addWidget(_button);
    // Without an explicit hide, a child widget would appear together with its window.
    hide();

    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this, &UndoStrip::withdraw);
    connect(_button, &QPushButton::clicked, this, &UndoStrip::undo);
    // Belongs to the window, not the strip, so it also fires while the strip is hidden; undo()
    // then returns on the empty step.
    auto *shortcut = new QShortcut(QKeySequence::Undo, window);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, &UndoStrip::undo);
}

void UndoStrip::offer(const QString &what, const UndoStep &step)
{
    _step = step;
    if (_step.is_empty()) {
        withdraw();
        return;
    }
    _text->setText(what);
    _button->setAccessibleDescription(what);
    show();
    _timer.start(shown_ms);
}

void UndoStrip::withdraw()
{
    _timer.stop();
    _step = {};
    hide();
}

void UndoStrip::undo()
{
    if (_step.is_empty())
        return;
    // Taken first: an undo is offered once, and a failed one is not offered again.
    const UndoStep step = _step;
    // This empties _step, so the write below has to work from the local copy.
    withdraw();
    std::optional<UndoResult> result;
    if (!run_write(_window, [&] { result = undo_step(step); }))
        return;
    // Dereferencing relies on run_write returning true only once the lambda has set the result.
    if (*result == UndoResult::changed_since) {
        show_error_message(_window, QStringLiteral("این کار پس از آن تغییر کرده است؛ واگرد انجام نشد."));
        return;
    }
    emit undone();
}
