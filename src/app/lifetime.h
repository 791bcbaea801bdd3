#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

class QSocketNotifier;
struct BackupOutcome;
struct ExitCopyRecord;

// The next start's notice of an exit that made no copy: when it was, why and what the user can
// do, in Persian; the system's text (the record's detail) is not part of it.
QString missing_copy_notice(const ExitCopyRecord &record);
// The warning at the tray's exit when its copy was not made: "پشتیبان‌گیری انجام نشد.", why and
// what the user can do; the system's text goes behind its "جزئیات".
QString failed_copy_text(const BackupOutcome &outcome);

// The tray-resident lifetime of a run: closing the main window only hides it, and the one way
// out is the real exit, after which the database is backed up.
//
// Start-up owns one AppLifetime for the whole run and plugs the run-long objects into it:
//   - the main window:     set_main_window(window) installs close_to_tray on it;
//   - the desktop widget:  set_today_widget(widget, show_at_corner);
//   - the tray manager:    its four requests go to show_main_window, show_today_widget,
//                          hide_today_widget and exit_application; background_notice_requested
//                          goes to its show_background_notice and hide_tray_icon_requested to
//                          hiding its tray icon.
class AppLifetime : public QObject {
    Q_OBJECT
public:
    explicit AppLifetime(QObject *parent = nullptr);
    ~AppLifetime() override;

    // Installs close_to_tray in place of the window's ordinary close behaviour.
    void set_main_window(QWidget *window);
    // The desktop widget and how it is shown at its desktop corner (plain show() when empty).
    void set_today_widget(QWidget *widget, std::function<void()> show_at_corner = {});
    // Without a notification area there is no tray exit entry: closing the main window is then
    // the real exit. Whether there is one is asked at each close request, since a panel may
    // start after the program; by default the platform is asked.
    void set_tray_probe(std::function<bool()> tray_available) { _tray_available = std::move(tray_available); }
    void set_tray_available(bool available)
    {
        set_tray_probe([available] { return available; });
    }

    // Shows the desktop widget 1000 ms from now.
    void start_first_widget_showing();
    // The one-shot timer of that first showing (its interval is what the user waits).
    const QTimer &first_widget_timer() const { return _first_widget_timer; }
    // After the tray exit asked the application to quit, the time left to the windows to close
    // before the event loops are ended regardless (a box waiting for an answer refuses).
    const QTimer &exit_deadline_timer() const { return _exit_deadline; }
    // Makes the backup when the application quits and records how it went in the data folder.
    // After the tray's exit a failed backup is told ("پشتیبان‌گیری انجام نشد.", the reason and what
    // to do; the system's text behind "جزئیات")
    // before the process ends; after the end of the session or a signal nobody is there to read
    // it, and the next start tells it (missing_copy_notice).
    // The copy is made on a thread of its own once every window is hidden, and the quit waits
    // for it.
    void connect_backup_at_quit();
    // What makes the exit's copy (create_backup by default); run on the copy's thread.
    void set_exit_copy(std::function<BackupOutcome()> copy) { _exit_copy = std::move(copy); }
    // SIGTERM and SIGINT (POSIX) and the end of the Windows session take the real-exit path.
    void watch_end_of_session();

    bool is_real_exit() const { return _is_real_exit; }

public slots:
    void show_main_window();
    void show_today_widget();
    void hide_today_widget();
    // The user's exit. Every entry form on screen that holds changes asks first whether to drop
    // them; at a No nothing happens and this returns false. Otherwise it sets is_real_exit,
    // hides the desktop widget and the tray icon, and asks the application to quit; the quit
    // closes the visible windows and the backup runs on about-to-quit.
    bool exit_application();
    // The session ends or the process is asked to terminate: the real exit, which no window
    // may hold up.
    void end_session();

signals:
    // The main window went to the background: the tray shows its one-time notice.
    void background_notice_requested();
    // The real exit began: the tray icon is to disappear.
    void hide_tray_icon_requested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The exit itself, once nothing holds it.
    void leave();
    bool close_to_tray(QCloseEvent *event);
    void read_termination_signal();
    void back_up_at_quit();

    QPointer<QWidget> _main_window;
    QPointer<QWidget> _today_widget;
    std::function<void()> _show_widget_at_corner;
    bool _is_real_exit = false;
    bool _tell_failed_backup = false;
    std::function<bool()> _tray_available;
    std::function<BackupOutcome()> _exit_copy;
    QTimer _first_widget_timer;
    QTimer _exit_deadline;
    QSocketNotifier *_termination_notifier = nullptr;
};
