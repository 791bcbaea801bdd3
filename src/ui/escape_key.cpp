#include "ui/escape_key.h"

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

namespace {

// Sees the key presses the window's controls left unanswered: Qt offers an ignored key to each
// parent in turn, the window last, and its filters see it there.
class EscapeCloses : public QObject {
public:
    explicit EscapeCloses(QWidget *window) : QObject(window), _window(window) {}

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Escape || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        _window->close();
        return true;
    }

private:
    QWidget *_window;
};

} // namespace

void close_on_escape(QWidget *window) { window->installEventFilter(new EscapeCloses(window)); }
