#include "first_frame_probe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <algorithm>
#include <cstdlib>

namespace {

QElapsedTimer &process_clock()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock;
}
// Started during static initialisation, before main().
const bool clock_started = (process_clock(), true);

long peak_kib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

class FirstFrameProbe : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!_seen && event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->isWindow()) {
            _seen = true;
            // The window paints first, its children right after in the same pass; the zero timer
            // runs once the whole frame is drawn.
            QTimer::singleShot(0, [] {
                const double frame_at = monotonic_ms();
                std::printf("first_frame %.3f %ld %.3f\n", probe_clock_ms(), peak_kib(), frame_at);
                std::fflush(stdout);
                // Asked to stay, the run goes on as a user's would, and its peak is read at the end.
                const int stay_ms = qEnvironmentVariableIntValue("KAVIMOR_PROBE_STAY_MS");
                if (stay_ms <= 0)
                    std::_Exit(0);
                QTimer::singleShot(std::max(0, stay_ms - int(probe_clock_ms())), [] {
                    std::printf("peak %.3f %ld\n", probe_clock_ms(), peak_kib());
                    std::fflush(stdout);
                    std::_Exit(0);
                });
            });
        }
        return false;
    }

private:
    bool _seen = false;
};

void install_probe()
{
    auto *app = QCoreApplication::instance();
    app->installEventFilter(new FirstFrameProbe(app));
}

} // namespace

double probe_clock_ms() { return static_cast<double>(process_clock().nsecsElapsed()) / 1e6; }

Q_COREAPP_STARTUP_FUNCTION(install_probe)
