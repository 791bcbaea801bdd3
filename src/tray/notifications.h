#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QSystemTrayIcon>
#include <QVariant>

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
// Clicking a message asks for what it was about: the digest for the day view on today, a
// reminder for its task's detail window, the background notice for the main window.
class TrayNotificationManager : public QObject {
    Q_OBJECT
public:
    // One not-done meeting or webinar with a date and a time, or one not-done task of another
    // type whose next follow-up has an hour, as stored.
    struct EventRow {
        qint64 id = 0;
        QString title;
        QString task_type;
        QVariant sender;
        QVariant event_date;    // a follow-up's next_follow_date
        QVariant event_time;    // a follow-up's follow_time
        QVariant status;
        bool follow_up = false;
    };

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
    QAction *widget_action = nullptr;
    QAction *hide_widget_action = nullptr;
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

signals:
    void show_window_requested();
    // The user wants the report window ("گزارش کارها").
    void report_requested();
    void show_widget_requested();
    void hide_widget_requested();
    void exit_requested();
    // A click on the digest: the day view on today.
    void day_view_requested();
    // A click on a reminder: the detail window of its task.
    void task_requested(int task_id);

    // Emitted beside every tray message (whether or not a tray is there to show it), and after
    // every sound, so what the manager tells the user can be followed without a real tray.
    void message_shown(const QString &title, const QString &text, int msecs);
    void sound_played();

private:
    // What a click on the message shown last asks for.
    enum class ClickTarget { nothing, main_window, day_view, task };
    struct Clicked {
        ClickTarget target = ClickTarget::nothing;
        int task_id = 0;
    };

    void check_snoozed(const QDateTime &now);
    // The row's moment, as build_event_datetime reads it.
    QDateTime moment_of(const EventRow &row);
    // The sound, then the message; a click on it asks for `clicked`.
    void notify(const QString &title, const QString &text, Clicked clicked);
    void show_tray_message(const QString &title, const QString &text, int msecs, Clicked clicked);
    void message_clicked();

    // The tray tells only that its last message was clicked, not which one it was.
    Clicked _last_message;
    // Stored date and time, joined, to their reading.
    QHash<QString, QDateTime> _moments;
};
