/*
 * Decides when a window's work is finished and how much memory it took. FrameWait puts a filter on
 * the application when it is made, and its wait() then runs the event loop until a paint was seen
 * and nothing is left to handle. PeakMemory reads the kernel's figures for this process at the
 * start and again on request.
 */
#include "idle.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QWidget>
#include <cstdio>

namespace {

constexpr int longest_wait_ms = 10000;

// A field of /proc/self/status in MiB, or -1.
double status_mib(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The field name includes its colon. A line such as "VmRSS: 20480 kB" yields 20480, and so 20
    // MiB.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

} // namespace

class FrameWait::Watch : public QObject {
public:
    explicit Watch(QWidget *window) : _window(window) { QCoreApplication::instance()->installEventFilter(this); }
    ~Watch() override { QCoreApplication::instance()->removeEventFilter(this); }
    // Also true without a window or once it has been destroyed, so wait() does not run into its
    // time limit for a paint that cannot come.
    bool painted() const { return !_window || _painted; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !_painted && _window && watched->isWidgetType()) {
            const auto *widget = static_cast<QWidget *>(watched);
            // A paint event goes to the widget being drawn, so one for a child inside the window
            // counts as well.
            _painted = widget == _window || _window->isAncestorOf(widget);
        }
        return false;
    }

private:
    QPointer<QWidget> _window;
    bool _painted = false;
};

FrameWait::FrameWait(QWidget *window) : _watch(new Watch(window)) {}

FrameWait::~FrameWait() { delete _watch; }

void FrameWait::wait()
{
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    QElapsedTimer clock;
    clock.start();
    int quiet_passes = 0;
    // One quiet pass is not enough: a pass that handles anything sets the count back to 0, and
    // three in a row are required.
    while ((quiet_passes < 3 || !_watch->painted()) && clock.elapsed() < longest_wait_ms) {
        QCoreApplication::sendPostedEvents();
        quiet_passes = dispatcher->processEvents(QEventLoop::AllEvents) ? 0 : quiet_passes + 1;
    }
    if (!_watch->painted())
        std::fprintf(stderr, "bench: a window did not paint within %d ms\n", longest_wait_ms);
}

// Watching starts only with this call, so a paint that happened earlier does not count.
void wait_until_idle(QWidget *painted) { FrameWait(painted).wait(); }

PeakMemory::PeakMemory()
{
    // Linux brings the high-water mark down to the resident size when asked.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    _start_mib = status_mib("VmRSS:");
}

double PeakMemory::rise_mib() const
{
    const double peak = status_mib("VmHWM:");
    return peak < 0 || _start_mib < 0 ? -1 : peak - _start_mib;
}
