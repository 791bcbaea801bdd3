#pragma once

#include "store/undo.h"

#include <QWidget>
#include <QString>
#include <QTimer>

class QLabel;
class QPushButton;
class QWidget;

// The strip a window shows after an action on a task (done, restore, delete, a follow-up, a new
// order, an edit): what was done and a "واگرد" button, for ten seconds or until the next action
// replaces it. Ctrl+Z anywhere in the window does what the button does. Undo goes through the
// store, which puts the rows back only while no one changed them since; otherwise it says so and
// changes nothing. Every window follows by the store's change notice.
//
// Object names: undoStrip, its bar undoStripBar, undoText, undoButton.
class UndoStrip : public QWidget {
    Q_OBJECT
public:
    // Lives in `window`'s layout, where the window puts it; the shortcut is the window's.
    explicit UndoStrip(QWidget *window);

    static constexpr int shown_ms = 10000;

    // Shows the strip for `step`, taking the place of the one before. An empty step (the action
    // wrote nothing) only takes the strip away.
    void offer(const QString &what, const UndoStep &step);
    // Takes the strip away without undoing.
    void withdraw();
    bool is_offered() const { return !_step.is_empty(); }

public slots:
    // Undoes the offered action, if any.
    void undo();

signals:
    // After an undo that was committed.
    void undone();

private:
    QWidget *_window;
    QLabel *_text = nullptr;
    QPushButton *_button = nullptr;
    QTimer _timer;
    UndoStep _step;
};

// The strip's text for each action the windows offer to undo.
namespace undo_texts {
inline const QString done = QStringLiteral("کار انجام شد.");
inline const QString restored = QStringLiteral("کار به وضعیت باز برگشت.");
inline const QString deleted = QStringLiteral("کار حذف شد.");
inline const QString followed_up = QStringLiteral("پیگیری ثبت شد.");
inline const QString reordered = QStringLiteral("ترتیب کارها تغییر کرد.");
inline const QString edited = QStringLiteral("تغییرات کار ذخیره شد.");
} // namespace undo_texts
