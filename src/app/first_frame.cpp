/*
 * Puts work off until a window's first paint by filtering its events, with a timer as the second
 * way in; both lead to one step that lets the work through once and then disposes of the watcher.
 */
#include "app/first_frame.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

constexpr int unpainted_window_wait_ms = 500;

class FirstFrameWatcher : public QObject {
public:
    // The window is the parent, so its end deletes the watcher, and the pending timers with it.
    FirstFrameWatcher(QWidget *window, std::function<void()> work)
        : QObject(window), _work(std::move(work))
    {
        window->installEventFilter(this);
        QTimer::singleShot(unpainted_window_wait_ms, this, &FirstFrameWatcher::run);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !_scheduled) {
            _scheduled = true;
            watched->removeEventFilter(this);
            // The window paints first and its children right after, in the same pass; the zero
            // timer runs once the whole frame is drawn.
            QTimer::singleShot(0, this, &FirstFrameWatcher::run);
        }
        return false;
    }

private:
    void run()
    {
        if (!_work)
            return;
        // Taken out before the call: work that runs an event loop could let the other timer in,
        // which then finds _work empty.
        const std::function<void()> work = std::move(_work);
        _work = nullptr;
        deleteLater();
        work();
    }

    std::function<void()> _work;
    bool _scheduled = false;
};

} // namespace

void after_first_frame(QWidget *window, std::function<void()> work)
{
    if (!window || !work)
        return;
    new FirstFrameWatcher(window, std::move(work));
}
