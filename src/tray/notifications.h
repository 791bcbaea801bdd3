#pragma once

#include "store/reminder_reads.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QSystemTrayIcon>
#include <QVariant>

class DesktopNotifications;
class QAction;
class QApplication;
class QMenu;
class QTimer;

// The icon in the notification area, its menu, the once-per-run background notice, the
// reminders for meetings, webinars and follow-ups that have an hour (ten minutes before each one
// and again when it starts, and once more where the user asked for it ten minutes later), and
// the daily digest of what is due, once per day per data folder. The checks run every 20 seconds
// for the whole run, whether or not a window is shown.
//
// Each message is its own notification of the desktop's notification service where one answers
// (desktop_notifications.h); a reminder's notification offers "انجام شد", "۱۰ دقیقه بعد" and
// "باز کردن". Where none answers, the messages wait in a queue and are shown as tray messages one
// after another, each for its time, so two at once are both seen.
//
// Clicking a message asks for what it was about: the digest for the day view on today, a
// reminder for its task's detail window, the background notice for the main window.
class TrayNotificationManager : public QObject {
    Q_OBJECT
public:
    // One not-done meeting or webinar with a date and a time, or one not-done task of another
    // type whose next follow-up has an hour, as stored.
    using EventRow = ReminderRow;

    // The icon file is used when it exists; otherwise the application's window icon.
    explicit TrayNotificationManager(QApplication *app, const QString &icon_path = QString(),
                                     QObject *parent = nullptr);
    ~TrayNotificationManager() override;

    // The stored event date and time as a local date and time; a null QDateTime when either
    // cannot be read. "24:00" is the midnight that ends the given day. The reading itself is the
    // store's (store/event_time.h), where it is checked against the canonical date and time.
    static QDateTime build_event_datetime(const QVariant &event_date, const QVariant &event_time);

    // Every not-done meeting and webinar that has a time, and every not-done follow-up that has an
    // hour, dated yesterday, today or tomorrow as seen from `now` (no other day can fall inside a
    // reminder window); empty when the database cannot be read (a failed read only means no
    // reminder on this tick).
    static QList<EventRow> get_active_events(const QDateTime &now);
    // The same as seen from the program's clock.
    static QList<EventRow> get_active_events();

    QApplication *app = nullptr;
    // Start-up hides it on the real exit, before the application quits.
    QSystemTrayIcon *tray_icon = nullptr;
    QMenu *tray_menu = nullptr;
    QAction *open_action = nullptr;
    QAction *report_action = nullptr;
    QAction *backups_action = nullptr;
    QAction *widget_action = nullptr;
    QAction *hide_widget_action = nullptr;
    // Checked while the program starts at login, as the system has it (read each time the menu
    // opens); choosing it writes or removes the system's entry.
    QAction *login_action = nullptr;
    QAction *exit_action = nullptr;
    QTimer *timer = nullptr;
    // The one early check after start, so a start inside a reminder window does not wait a
    // whole period.
    QTimer *first_check_timer = nullptr;
    // Keys of the reminders already shown in this run: "{id}|{event date-time}|10min" or "|now".
    QSet<QString> sent_alerts;
    bool first_hide_notice_shown = false;
    // The day the digest was last looked at in this run, so that it is looked for once a day
    // even when the file cannot record it.
    QString digest_checked_on;

public slots:
    // Called each time the main window hides; only the first call in a run shows the notice.
    void show_background_notice();
    void handle_tray_activation(QSystemTrayIcon::ActivationReason reason);
    // The reminders of this moment, the snoozed ones among them.
    void check_events();
    // The daily digest, at the first check of a day.
    void check_digest();
    void show_notification(const QString &title, const QString &message);
    void play_sound();
    // The login entry as the user chose it in the menu; the entry then shows what the system has.
    void set_start_at_login(bool on);

signals:
    void show_window_requested();
    // The user wants the report window ("گزارش کارها").
    void report_requested();
    // The user wants the backups window ("نسخه‌های پشتیبان").
    void backups_requested();
    void show_widget_requested();
    void hide_widget_requested();
    void exit_requested();
    // A click on the digest: the day view on today.
    void day_view_requested();
    // A click on a reminder: the detail window of its task.
    void task_requested(int task_id);

    // A reminder's "انجام شد": the task is to be done, after the same question the widget's done
    // asks (start-up answers it; the tray may not open windows).
    void done_requested(int task_id, const QString &title);

    // Emitted for every message as it is given to the user (sent as a notification, or put in
    // the tray's queue), and after every sound, so what the manager tells the user can be
    // followed without a real desktop.
    void message_shown(const QString &title, const QString &text, int msecs);
    void sound_played();
    // A queued message put on the tray, in its turn (whether or not a tray is there to show it).
    void tray_message_shown(const QString &title, const QString &text);

private:
    // What a click on the message shown last asks for.
    enum class ClickTarget { nothing, main_window, day_view, task };
    struct Clicked {
        ClickTarget target = ClickTarget::nothing;
        int task_id = 0;
        QString task_title;   // a reminder's, for the done question
    };
    struct Message {
        QString title;
        QString text;
        int msecs = 0;
        Clicked clicked;
    };

    void check_snoozed(const QDateTime &now);
    // The row's moment, as build_event_datetime reads it.
    QDateTime moment_of(const EventRow &row);
    // The sound, then the message; a click on it asks for `clicked`.
    void notify(const QString &title, const QString &text, Clicked clicked);
    // A notification where a service answers, else a queued tray message.
    void give(const Message &message);
    void queue_tray_message(const Message &message);
    void show_next_tray_message();
    void act_on(const Clicked &clicked);
    void message_clicked();
    void notification_delivered(quint64 tag, uint id);
    void notification_not_delivered(quint64 tag);
    void notification_action(uint id, const QString &action_key);

    DesktopNotifications *_desktop = nullptr;
    // Messages sent and not yet answered, by their tag; then the notifications on the desktop, by
    // the service's id.
    QHash<quint64, Message> _unanswered;
    quint64 _next_tag = 0;
    QHash<uint, Clicked> _on_desktop;
    // The tray shows one message at a time: the others wait their turn.
    QList<Message> _tray_queue;
    QTimer *_tray_turn = nullptr;
    // The tray tells only that its message was clicked, not which one: the one shown last.
    Clicked _last_message;
    // Stored date and time, joined, to their reading.
    QHash<QString, QDateTime> _moments;
};
