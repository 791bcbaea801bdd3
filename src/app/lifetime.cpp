#include "app/lifetime.h"

#include "forms/form_guard.h"
#include "forms/messages.h"
#include "store/backup.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QSystemTrayIcon>
#include <QThread>
#include <QTimer>
#include <memory>

#if defined(Q_OS_WIN) && QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

constexpr int first_widget_delay_ms = 1000;
constexpr int exit_deadline_ms = 1000;

// Why an exit made no copy and what the user can do, in Persian lines after the first; the
// system's own text goes behind "جزئیات".
QString why_no_copy(const BackupOutcome &outcome)
{
    switch (outcome.result) {
    case BackupOutcome::Result::damaged:
        return QStringLiteral("\nپایگاه داده آسیب دیده است؛ از آن نسخه‌ای گرفته نشد تا نسخه‌های سالم قبلی بمانند."
                              "\nدر پنجره «نسخه‌های پشتیبان» می‌توانید نسخه سالمی را بازگردانید.");
    case BackupOutcome::Result::in_use:
        return QStringLiteral("\nبرنامه دیگری در تمام مدت انتظار در پایگاه داده می‌نوشت."
                              "\nآن برنامه را ببندید؛ در خروج بعدی نسخه پشتیبان گرفته می‌شود.");
    case BackupOutcome::Result::no_space:
        return QStringLiteral("\nروی دیسک جا نبود."
                              "\nروی دیسک جا باز کنید؛ در خروج بعدی نسخه پشتیبان گرفته می‌شود.");
    case BackupOutcome::Result::read_only:
        return QStringLiteral("\nپوشه پشتیبان قابل نوشتن نیست (فقط‌خواندنی)."
                              "\nاجازه نوشتن در پوشه پشتیبان را بدهید؛ در خروج بعدی نسخه پشتیبان گرفته می‌شود.");
    default:
        return QStringLiteral("\nنوشتن نسخه در پوشه پشتیبان انجام نشد."
                              "\nدر خروج بعدی دوباره امتحان می‌شود؛ اگر باز هم نشد، پوشه پشتیبان را بررسی کنید.");
    }
}

#ifdef Q_OS_UNIX
// A signal handler may do almost nothing: it writes one byte into this pipe, and the event loop
// reads it through a socket notifier and takes the real exit from there.
int termination_pipe[2] = {-1, -1};

void on_termination_signal(int)
{
    const int saved_errno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(termination_pipe[1], &byte, 1);
    errno = saved_errno;
}

bool open_termination_pipe()
{
    if (termination_pipe[0] >= 0)
        return true;
    if (::pipe(termination_pipe) != 0)
        return false;
    for (const int fd : termination_pipe) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    return true;
}

void set_termination_handler(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}
#endif

} // namespace

AppLifetime::AppLifetime(QObject *parent)
    : QObject(parent), _tray_available([] { return QSystemTrayIcon::isSystemTrayAvailable(); })
{
    _first_widget_timer.setSingleShot(true);
    _first_widget_timer.setInterval(first_widget_delay_ms);
    connect(&_first_widget_timer, &QTimer::timeout, this, &AppLifetime::show_today_widget);
    _exit_deadline.setSingleShot(true);
    _exit_deadline.setInterval(exit_deadline_ms);
    connect(&_exit_deadline, &QTimer::timeout, this, [] { QCoreApplication::exit(0); });
}

AppLifetime::~AppLifetime()
{
#ifdef Q_OS_UNIX
    if (_termination_notifier)
        set_termination_handler(SIG_DFL);
#endif
}

void AppLifetime::set_main_window(QWidget *window)
{
    if (_main_window)
        _main_window->removeEventFilter(this);
    _main_window = window;
    if (window)
        window->installEventFilter(this);
}

void AppLifetime::set_today_widget(QWidget *widget, std::function<void()> show_at_corner)
{
    _today_widget = widget;
    _show_widget_at_corner = std::move(show_at_corner);
}

void AppLifetime::start_first_widget_showing()
{
    _first_widget_timer.start();
}

void AppLifetime::connect_backup_at_quit()
{
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &AppLifetime::back_up_at_quit);
}

void AppLifetime::back_up_at_quit()
{
    // The loops have ended; the warning below must not be cut short by the deadline.
    _exit_deadline.stop();
    // The copy of a large file takes seconds: no window the user has left stays on screen
    // meanwhile, not even one that refused the quit's close.
    if (_is_real_exit) {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->isVisible())
                window->hide();
        }
    }
    BackupOutcome outcome;
    const std::function<BackupOutcome()> copy = _exit_copy ? _exit_copy : [] { return create_backup(); };
    std::unique_ptr<QThread> worker(QThread::create([&outcome, &copy] {
        try {
            outcome = copy();
        } catch (const std::exception &error) {
            outcome = {BackupOutcome::Result::failed, QString::fromLocal8Bit(error.what())};
        }
    }));
    // The loop keeps the program answering the window system (the hiding reaches the screen at
    // once, the session's questions are answered) while no user input reaches it; should a
    // second signal end it early, the process still waits for the whole copy.
    QEventLoop waiting;
    connect(worker.get(), &QThread::finished, &waiting, &QEventLoop::quit);
    worker->start();
    if (!worker->isFinished())
        waiting.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    const bool tell_now = !outcome.made() && _tell_failed_backup;
    // Recorded first: whatever ends the process from here on, the next start knows.
    record_exit_copy(outcome, tell_now);
    if (!tell_now)
        return;
    // A failed backup never stops the exit; after the tray's exit the user hears of it first.
    show_error_message(nullptr, failed_copy_text(outcome), outcome.detail);
}

QString failed_copy_text(const BackupOutcome &outcome)
{
    return QStringLiteral("پشتیبان‌گیری انجام نشد.") + why_no_copy(outcome);
}

QString missing_copy_notice(const ExitCopyRecord &record)
{
    const QString text = record.when.isEmpty()
        ? QStringLiteral("در آخرین خروج از برنامه نسخه پشتیبان گرفته نشد.")
        : QStringLiteral("در آخرین خروج از برنامه (%1) نسخه پشتیبان گرفته نشد.")
              .arg(QString(record.when).replace(QLatin1Char(' '), QStringLiteral(" ساعت ")));
    return text + why_no_copy(record.outcome);
}

void AppLifetime::watch_end_of_session()
{
#ifdef Q_OS_UNIX
    if (!_termination_notifier && open_termination_pipe()) {
        _termination_notifier = new QSocketNotifier(termination_pipe[0], QSocketNotifier::Read, this);
        connect(_termination_notifier, &QSocketNotifier::activated, this,
                &AppLifetime::read_termination_signal);
        set_termination_handler(on_termination_signal);
    }
#endif
#if defined(Q_OS_WIN) && QT_CONFIG(sessionmanager)
    // Windows asks every application before the session ends; after that the process is gone.
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(gui, &QGuiApplication::commitDataRequest, this,
                [this](QSessionManager &) { end_session(); });
    }
#endif
}

void AppLifetime::read_termination_signal()
{
#ifdef Q_OS_UNIX
    char bytes[16];
    while (::read(termination_pipe[0], bytes, sizeof bytes) > 0) {
    }
#endif
    end_session();
}

void AppLifetime::show_main_window()
{
    if (!_main_window)
        return;
    // A minimised window comes back in its normal state, at its normal size.
    if (_main_window->isMinimized())
        _main_window->showNormal();
    else
        _main_window->show();
    _main_window->raise();
    _main_window->activateWindow();
}

void AppLifetime::show_today_widget()
{
    if (!_today_widget)
        return;
    if (_show_widget_at_corner)
        _show_widget_at_corner();
    else
        _today_widget->show();
}

void AppLifetime::hide_today_widget()
{
    if (_today_widget)
        _today_widget->hide();
}

bool AppLifetime::exit_application()
{
    // A form that holds the user's typing asks first; a No keeps the program running as it was.
    if (!form_parts::may_drop_changes_of_open_forms())
        return false;
    leave();
    return true;
}

void AppLifetime::leave()
{
    _is_real_exit = true;
    _tell_failed_backup = true;
    hide_today_widget();
    emit hide_tray_icon_requested();
    // Should a window refuse to close (a box waiting for an answer), the exit still happens.
    _exit_deadline.start();
    QCoreApplication::quit();
}

void AppLifetime::end_session()
{
    // Nobody may hold this exit up, and no form asks.
    form_parts::release_open_forms();
    leave();
    // Nobody is there to read a warning now.
    _tell_failed_backup = false;
    // The quit closes the visible windows; should one of them refuse (a message box waiting for
    // an answer), the event loops are ended regardless, so the backup is still made.
    QCoreApplication::exit(0);
}

bool AppLifetime::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _main_window && event->type() == QEvent::Close)
        return close_to_tray(static_cast<QCloseEvent *>(event));
    return QObject::eventFilter(watched, event);
}

bool AppLifetime::close_to_tray(QCloseEvent *event)
{
    if (_is_real_exit)
        return false;
    if (!_tray_available || !_tray_available()) {
        // No tray menu to leave from: this close is the real exit, unless a form keeps it.
        if (exit_application())
            return false;
        event->ignore();
        return true;
    }
    event->ignore();
    _main_window->hide();
    emit background_notice_requested();
    return true;
}
