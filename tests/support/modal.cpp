/*
 * Answers modal windows while a test is blocked in their event loop, and fails a test when such a
 * window runs with nobody waiting for it. A test queues actions on a ModalAnswerer before calling
 * the code that opens the box; its timer then fires inside the box's loop and poll() hands the
 * active modal window to the next action. The watch, an event filter on the whole application,
 * consults the shared list of live answerers before it closes and reports a box.
 */
#include "support/modal.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <algorithm>

namespace {

constexpr int poll_ms = 15;

std::vector<ModalAnswerer *> &answerers()
{
    static std::vector<ModalAnswerer *> alive;
    return alive;
}

void close_modal(QWidget *modal)
{
    if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->reject();
    else
        modal->close();
}

// Watches every window that is shown. A modal one that runs its own event loop is looked at from
// inside that loop; unless an answerer takes it, it fails the test and is closed.
class UnexpectedBoxWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            // exec() shows the box before it starts its loop, so a level of 1 recorded here
            // becomes 2 when the box is run and stays 1 when it is merely shown.
            if (widget->isWindow() && widget->isModal())
                look_later(widget, QThread::currentThread()->loopLevel(), 0);
        }
        return false;
    }

private:
    // The zero timer runs from the first event loop pass after the show: inside the box's own
    // loop when it was run with exec(), at the shower's level when it was only shown.
    void look_later(QWidget *box, int shown_at_level, int delay_ms)
    {
        QTimer::singleShot(delay_ms, this, [this, box = QPointer<QWidget>(box), shown_at_level] {
            look(box, shown_at_level);
        });
    }

    void look(const QPointer<QWidget> &box, int shown_at_level)
    {
        if (!box || !box->isVisible() || ModalAnswerer::has_taken(box))
            return;
        if (QThread::currentThread()->loopLevel() <= shown_at_level)
            return;   // shown, not run: the test that showed it goes on and closes it
        // Looks again every 15 ms until the box is taken or goes away, or the answerer's timeout
        // empties its queue and the box is reported after all.
        if (ModalAnswerer::expects_a_box()) {
            look_later(box, shown_at_level, poll_ms);
            return;
        }
        const auto *message_box = qobject_cast<QMessageBox *>(box);
        QStringList buttons;
        for (const QPushButton *button : box->findChildren<QPushButton *>())
            buttons << button->text();
        // One arg() call with all three strings fills them in a single pass, so a %1 inside a box
        // text is left alone.
        const QByteArray message = QStringLiteral("a modal box no test expected, closed: \"%1\": %2 [%3]")
                                       .arg(box->windowTitle(),
                                            message_box ? message_box->text()
                                                        : QString::fromLatin1(box->metaObject()->className()),
                                            buttons.join(QStringLiteral(" | ")))
                                       .toUtf8();
        close_modal(box);
        if (QTest::currentTestFunction())
            QTest::qFail(message.constData(), __FILE__, __LINE__);
        else
            qCritical("%s", message.constData());
    }
};

} // namespace

void watch_for_unexpected_boxes()
{
    static UnexpectedBoxWatch *watch = nullptr;
    if (watch)
        return;
    watch = new UnexpectedBoxWatch(qApp);
    qApp->installEventFilter(watch);
}

ModalAnswerer::ModalAnswerer(int timeout_ms) : _timeout_ms(timeout_ms)
{
    _timer.setInterval(poll_ms);
    connect(&_timer, &QTimer::timeout, this, &ModalAnswerer::poll);
    answerers().push_back(this);
}

ModalAnswerer::~ModalAnswerer()
{
    auto &alive = answerers();
    alive.erase(std::remove(alive.begin(), alive.end(), this), alive.end());
}

// An answerer that is running an action does not count, even with more queued, so a box opened
// from within that action is reported unless another answerer is waiting.
bool ModalAnswerer::expects_a_box()
{
    return std::any_of(answerers().begin(), answerers().end(),
                       [](const ModalAnswerer *answerer) { return !answerer->_pending.empty() && !answerer->_acting; });
}

// The QPointers turn null when a box is destroyed, so a new box at the same address is not
// mistaken for it.
bool ModalAnswerer::has_taken(const QWidget *modal)
{
    return std::any_of(answerers().begin(), answerers().end(), [modal](const ModalAnswerer *answerer) {
        return std::any_of(answerer->_taken.begin(), answerer->_taken.end(),
                           [modal](const QPointer<QWidget> &taken) { return taken.data() == modal; });
    });
}

ModalAnswerer &ModalAnswerer::press(const QString &button_text)
{
    return act([this, button_text](QWidget *modal) {
        const auto buttons = modal->findChildren<QAbstractButton *>();
        for (QAbstractButton *button : buttons) {
            if (button->text() == button_text && button->isVisible()) {
                button->click();
                return;
            }
        }
        // Close it anyway, so the test fails instead of hanging in the box's event loop.
        _missing_button = true;
        qWarning("ModalAnswerer: no button \"%s\" in \"%s\"", qPrintable(button_text),
                 qPrintable(modal->windowTitle()));
        close_modal(modal);
    });
}

ModalAnswerer &ModalAnswerer::reject()
{
    return act(close_modal);
}

// The box counts as taken, so the watch leaves it alone; the next queued action waits for a
// different window.
ModalAnswerer &ModalAnswerer::leave_open()
{
    return act([](QWidget *) {});
}

ModalAnswerer &ModalAnswerer::act(std::function<void(QWidget *)> action)
{
    _pending.push_back(std::move(action));
    _waited_ms = 0;
    _timer.start();
    return *this;
}

void ModalAnswerer::poll()
{
    if (_pending.empty()) {
        _timer.stop();
        return;
    }
    QWidget *modal = QApplication::activeModalWidget();
    // The window answered last is treated like no window, so one left open is not answered twice.
    // Waiting is counted in ticks: with a timeout of 100, the seventh tick makes 105 and the queue
    // is dropped.
    if (!modal || modal == _last || !modal->isVisible()) {
        _waited_ms += poll_ms;
        if (_waited_ms > _timeout_ms) {
            _timed_out = true;
            _pending.clear();
            _timer.stop();
        }
        return;
    }
    // Recorded before the action runs, because the action may destroy the box.
    Seen seen;
    seen.title = modal->windowTitle();
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        seen.text = box->text();
        seen.detail = box->detailedText();
    }
    for (QPushButton *button : modal->findChildren<QPushButton *>())
        seen.buttons << button->text();
    _seen.push_back(seen);
    _last = modal;
    _taken.emplace_back(modal);
    _waited_ms = 0;
    // Copied and removed from the queue first, since the action may enter another event loop or
    // queue more.
    auto action = _pending.front();
    _pending.erase(_pending.begin());
    _acting = true;
    action(modal);
    _acting = false;
    if (_pending.empty())
        _timer.stop();
}
