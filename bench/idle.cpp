#include "idle.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <malloc.h>

#include "views/task_list_model.h"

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

// Whether a list of `window` is still being read off the GUI thread: what it shows is not there yet.
bool reading_lists(const QWidget *window)
{
    if (!window)
        return false;
    const QList<TaskListModel *> models = window->findChildren<TaskListModel *>();
    return std::any_of(models.cbegin(), models.cend(), [](const TaskListModel *model) { return model->reading(); });
}

// While a list is read on another thread, the loop waits for its answer without spinning a core.
void rest_while_reading() { QThread::usleep(100); }

} // namespace

class FrameWait::Watch : public QObject {
public:
    explicit Watch(QWidget *window) : _window(window) { QCoreApplication::instance()->installEventFilter(this); }
    ~Watch() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool painted() const { return !_window || _painted; }
    bool reading() const { return reading_lists(_window); }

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
    while ((quiet_passes < 3 || !_watch->painted() || _watch->reading()) && clock.elapsed() < longest_wait_ms) {
        QCoreApplication::sendPostedEvents();
        quiet_passes = dispatcher->processEvents(QEventLoop::AllEvents) ? 0 : quiet_passes + 1;
        if (quiet_passes > 0 && _watch->reading())
            rest_while_reading();
    }
    if (!_watch->painted() || _watch->reading())
        std::fprintf(stderr, "bench: a window did not paint and settle within %d ms\n", longest_wait_ms);
}

// Watching starts only with this call, so a paint that happened earlier does not count.
void wait_until_idle(QWidget *painted) { FrameWait(painted).wait(); }

namespace {

// Notes when a list's model changes and when its view paints after that.
class ListWatch : public QObject {
public:
    ListWatch(QAbstractItemModel *model, QWidget *list) : _list(list)
    {
        const auto changed = [this] { _changed = true; };
        connect(model, &QAbstractItemModel::modelReset, this, changed);
        connect(model, &QAbstractItemModel::rowsInserted, this, changed);
        connect(model, &QAbstractItemModel::rowsRemoved, this, changed);
        connect(model, &QAbstractItemModel::layoutChanged, this, changed);
        connect(model, &QAbstractItemModel::dataChanged, this, changed);
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~ListWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool painted_change() const { return _painted_change; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (_changed && !_painted_change && event->type() == QEvent::Paint && _list && watched->isWidgetType()) {
            const auto *widget = static_cast<QWidget *>(watched);
            _painted_change = widget == _list || _list->isAncestorOf(widget);
        }
        return false;
    }

private:
    QPointer<QWidget> _list;
    bool _changed = false;
    bool _painted_change = false;
};

constexpr int longest_answer_ms = 30000;

} // namespace

ListAnswer run_until_answered(QWidget *window, QAbstractItemModel *model, QWidget *list,
                              const std::function<void()> &keystroke)
{
    ListWatch watch(model, list);
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    ListAnswer answer;
    QElapsedTimer clock;
    clock.start();
    keystroke();
    answer.longest_block_ms = double(clock.nsecsElapsed()) / 1e6;
    int quiet_passes = 0;
    // Each pass of the loop is a stretch the window could answer nothing else in.
    while ((quiet_passes < 3 || answer.first_page_ms < 0 || reading_lists(window)) && clock.elapsed() < longest_answer_ms) {
        const qint64 pass_start = clock.nsecsElapsed();
        QCoreApplication::sendPostedEvents();
        const bool busy = dispatcher->processEvents(QEventLoop::AllEvents);
        const qint64 pass_end = clock.nsecsElapsed();
        answer.longest_block_ms = std::max(answer.longest_block_ms, double(pass_end - pass_start) / 1e6);
        if (answer.first_page_ms < 0 && watch.painted_change())
            answer.first_page_ms = double(pass_end) / 1e6;
        quiet_passes = busy ? 0 : quiet_passes + 1;
        if (!busy)
            rest_while_reading();
    }
    if (answer.first_page_ms < 0 || reading_lists(window))
        std::fprintf(stderr, "bench: a list did not show its answer within %d ms\n", longest_answer_ms);
    return answer;
}

PeakMemory::PeakMemory()
{
    // What the heap holds freed goes back first, so that what the work allocates shows as the
    // resident memory it adds rather than hiding in pages an earlier case left behind.
    malloc_trim(0);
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

class BoxGuard::Watch : public QObject {
public:
    Watch()
    {
        connect(&_timer, &QTimer::timeout, this, [this] { close_box(); });
        _timer.start(100);
    }
    int closed = 0;

private:
    void close_box()
    {
        QWidget *box = QApplication::activeModalWidget();
        // A progress dialog goes by itself when its work is done; closing it would cancel the work.
        if (!box || qobject_cast<QProgressDialog *>(box))
            return;
        ++closed;
        QString text = QString::fromLatin1(box->metaObject()->className());
        if (const auto *message = qobject_cast<QMessageBox *>(box))
            text += QStringLiteral(": ") + message->text() + QStringLiteral(" | ") + message->detailedText();
        std::fprintf(stderr, "bench: a box appeared and was closed: %s\n", qPrintable(text));
        if (auto *dialog = qobject_cast<QDialog *>(box))
            dialog->reject();
        else
            box->close();
    }
    QTimer _timer;
};

BoxGuard::BoxGuard() : _watch(new Watch) {}

BoxGuard::~BoxGuard() { delete _watch; }

int BoxGuard::closed() const { return _watch->closed; }
