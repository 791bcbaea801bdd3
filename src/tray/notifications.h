#pragma once

#include <QDateTime>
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

// The icon in the notification area, its menu, the once-per-run background notice and the
// reminders for meetings and webinars: ten minutes before each one and again when it starts.
// The reminders run every 20 seconds for the whole run, whether or not a window is shown.
class TrayNotificationManager : public QObject {
    Q_OBJECT
public:
    // One not-done meeting or webinar with a date and a time, as stored.
    struct EventRow {
        qint64 id = 0;
        QString title;
        QString task_type;
        QVariant sender;
        QVariant event_date;
        QVariant event_time;
        QVariant status;
    };

    // The icon file is used when it exists; otherwise the application's window icon.
    explicit TrayNotificationManager(QApplication *app, const QString &icon_path = QString(),
                                     QObject *parent = nullptr);
    ~TrayNotificationManager() override;

    // The stored event date and time as a local date and time; a null QDateTime when either
    // cannot be read. "24:00" is the midnight that ends the given day. The reading itself is the
    // store's (store/event_time.h), where it is checked against the canonical date and time.
    static QDateTime build_event_datetime(const QVariant &event_date, const QVariant &event_time);

    // Every not-done meeting and webinar that has a time, dated yesterday, today or tomorrow as
    // seen from `now` (no other day can fall inside a reminder window); empty when the database
    // cannot be read (a failed read only means no reminder on this tick).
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

public slots:
    // Called each time the main window hides; only the first call in a run shows the notice.
    void show_background_notice();
    void handle_tray_activation(QSystemTrayIcon::ActivationReason reason);
    void check_events();
    void show_notification(const QString &title, const QString &message);
    void play_sound();

signals:
    void show_window_requested();
    // The user wants the report window ("گزارش کارها").
    void report_requested();
    void show_widget_requested();
    void hide_widget_requested();
    void exit_requested();

    // Emitted beside every tray message (whether or not a tray is there to show it), and after
    // every sound, so what the manager tells the user can be followed without a real tray.
    void message_shown(const QString &title, const QString &text, int msecs);
    void sound_played();

private:
    void show_tray_message(const QString &title, const QString &text, int msecs);
};
