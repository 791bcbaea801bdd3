#include "tray/notifications.h"

#include "platform/platform.h"
#include "store/clock.h"
#include "store/connection.h"
#include "store/event_time.h"
#include "store/vocabulary.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTimer>
#include <exception>

namespace {

constexpr int CHECK_PERIOD_MS = 20000;
constexpr int FIRST_CHECK_MS = 2500;
constexpr int REMINDER_DISPLAY_MS = 9000;
constexpr int NOTICE_DISPLAY_MS = 7000;

// Seconds from now to the event; negative once it has begun.
constexpr double EARLY_FROM = 540.0;
constexpr double EARLY_TO = 630.0;
constexpr double START_FROM = -60.0;
constexpr double START_TO = 30.0;
constexpr double LOOK_AHEAD = 660.0;
constexpr double LOOK_BEHIND = -120.0;

// Only the days an event can be reminded on from now: look-ahead and look-behind are minutes,
// so yesterday (its "24:00" is today's midnight), today and tomorrow. Dates are stored in the
// canonical form, which the event_date index serves.
const QString active_events_sql = QStringLiteral(
    "SELECT id, title, task_type, sender, event_date, event_time, status FROM tasks "
    "WHERE event_date IN (?, ?, ?) "
    "AND task_type IN (?, ?) "
    "AND COALESCE(status, '') != ? "
    "AND event_time IS NOT NULL AND TRIM(event_time) != ''");

// The event's local date and time to the second, e.g. "2026-08-23T14:30:00".
QString iso_local(const QDateTime &when)
{
    return when.date().toString(Qt::ISODate) + QLatin1Char('T') + when.time().toString(QStringLiteral("HH:mm:ss"));
}

} // namespace

TrayNotificationManager::TrayNotificationManager(QApplication *application, const QString &icon_path,
                                                 QObject *parent)
    : QObject(parent), app(application)
{
    tray_icon = new QSystemTrayIcon(this);
    if (!icon_path.isEmpty() && QFileInfo::exists(icon_path))
        tray_icon->setIcon(QIcon(icon_path));
    else
        tray_icon->setIcon(QApplication::windowIcon());
    tray_icon->setToolTip(QStringLiteral("پیگیری کارها"));

    // A QMenu is a widget and cannot be a child of this object; the destructor deletes it.
    tray_menu = new QMenu();
    tray_menu->setLayoutDirection(Qt::RightToLeft);
    open_action = tray_menu->addAction(QStringLiteral("باز کردن برنامه"));
    report_action = tray_menu->addAction(QStringLiteral("گزارش کارها"));
    tray_menu->addSeparator();
    widget_action = tray_menu->addAction(QStringLiteral("نمایش ویجت کارهای امروز"));
    hide_widget_action = tray_menu->addAction(QStringLiteral("مخفی کردن ویجت"));
    tray_menu->addSeparator();
    exit_action = tray_menu->addAction(QStringLiteral("خروج کامل"));
    connect(open_action, &QAction::triggered, this, &TrayNotificationManager::show_window_requested);
    connect(report_action, &QAction::triggered, this, &TrayNotificationManager::report_requested);
    connect(widget_action, &QAction::triggered, this, &TrayNotificationManager::show_widget_requested);
    connect(hide_widget_action, &QAction::triggered, this, &TrayNotificationManager::hide_widget_requested);
    connect(exit_action, &QAction::triggered, this, &TrayNotificationManager::exit_requested);

    tray_icon->setContextMenu(tray_menu);
    connect(tray_icon, &QSystemTrayIcon::activated, this, &TrayNotificationManager::handle_tray_activation);
    // Shown even where no tray is reported: the messages then go nowhere, the reminders still run.
    tray_icon->show();

    timer = new QTimer(this);
    timer->setInterval(CHECK_PERIOD_MS);
    connect(timer, &QTimer::timeout, this, &TrayNotificationManager::check_events);
    timer->start();
    // A start-up inside a reminder window should not wait a whole period for it.
    first_check_timer = new QTimer(this);
    first_check_timer->setSingleShot(true);
    first_check_timer->setInterval(FIRST_CHECK_MS);
    connect(first_check_timer, &QTimer::timeout, this, &TrayNotificationManager::check_events);
    first_check_timer->start();
}

TrayNotificationManager::~TrayNotificationManager()
{
    if (tray_icon)
        tray_icon->setContextMenu(nullptr);
    delete tray_menu;
}

void TrayNotificationManager::show_background_notice()
{
    if (first_hide_notice_shown)
        return;
    first_hide_notice_shown = true;
    show_tray_message(QStringLiteral("برنامه در پس‌زمینه فعال است"),
                      QStringLiteral("یادآوری‌ها و ویجت دسکتاپ همچنان فعال هستند.") + QLatin1Char('\n')
                          + QStringLiteral("برای باز کردن برنامه روی آیکن کنار ساعت دابل‌کلیک کنید."),
                      NOTICE_DISPLAY_MS);
}

void TrayNotificationManager::handle_tray_activation(QSystemTrayIcon::ActivationReason reason)
{
    // The context menu opens by the icon's own handling; a single click does nothing.
    if (reason == QSystemTrayIcon::DoubleClick)
        emit show_window_requested();
}

QDateTime TrayNotificationManager::build_event_datetime(const QVariant &event_date, const QVariant &event_time)
{
    return ::build_event_datetime(event_date, event_time);
}

QList<TrayNotificationManager::EventRow> TrayNotificationManager::get_active_events()
{
    return get_active_events(app_clock::now());
}

QList<TrayNotificationManager::EventRow> TrayNotificationManager::get_active_events(const QDateTime &now)
{
    const JalaliDate today = JalaliDate::from_gregorian(now.date());
    QList<EventRow> rows;
    try {
        Connection db;
        QSqlQuery query = db.exec(active_events_sql,
                                  {today.add_days(-1).to_string(), today.to_string(), today.add_days(1).to_string(),
                                   task_type::meeting, task_type::webinar, task_status::done});
        const QSqlRecord record = query.record();
        const int id = record.indexOf(QStringLiteral("id"));
        const int title = record.indexOf(QStringLiteral("title"));
        const int type = record.indexOf(QStringLiteral("task_type"));
        const int sender = record.indexOf(QStringLiteral("sender"));
        const int event_date = record.indexOf(QStringLiteral("event_date"));
        const int event_time = record.indexOf(QStringLiteral("event_time"));
        const int status = record.indexOf(QStringLiteral("status"));
        while (next_row(query)) {
            EventRow row;
            row.id = query.value(id).toLongLong();
            row.title = query.value(title).toString();
            row.task_type = query.value(type).toString();
            row.sender = query.value(sender);
            row.event_date = query.value(event_date);
            row.event_time = query.value(event_time);
            row.status = query.value(status);
            rows.append(row);
        }
    } catch (const std::exception &) {
        return {};
    }
    return rows;
}

void TrayNotificationManager::check_events()
{
    const QDateTime now = app_clock::now();
    const QList<EventRow> rows = get_active_events(now);
    for (const EventRow &row : rows) {
        const QDateTime when = build_event_datetime(row.event_date, row.event_time);
        if (when.isNull())
            continue;
        const double seconds = static_cast<double>(now.msecsTo(when)) / 1000.0;
        if (seconds > LOOK_AHEAD || seconds < LOOK_BEHIND)
            continue;

        const QString base_key = QString::number(row.id) + QLatin1Char('|') + iso_local(when);
        const QString sender = row.sender.isNull() ? QString() : row.sender.toString();
        const QString person_line =
            sender.isEmpty() ? QString() : QLatin1Char('\n') + QStringLiteral("شخص مرتبط: ") + sender;
        // The time as the user typed it, not the normalised reading.
        const QString typed_time = row.event_time.toString();

        const QString early_key = base_key + QStringLiteral("|10min");
        if (seconds >= EARLY_FROM && seconds <= EARLY_TO && !sent_alerts.contains(early_key)) {
            sent_alerts.insert(early_key);
            show_notification(QStringLiteral("یادآوری ") + row.task_type,
                              QStringLiteral("۱۰ دقیقه دیگر: ") + row.title + QLatin1Char('\n')
                                  + QStringLiteral("ساعت: ") + typed_time + person_line);
        }

        const QString start_key = base_key + QStringLiteral("|now");
        if (seconds >= START_FROM && seconds <= START_TO && !sent_alerts.contains(start_key)) {
            sent_alerts.insert(start_key);
            show_notification(QStringLiteral("زمان ") + row.task_type,
                              QStringLiteral("اکنون زمان ") + row.task_type + QStringLiteral(" است:")
                                  + QLatin1Char('\n') + row.title + QLatin1Char('\n')
                                  + QStringLiteral("ساعت: ") + typed_time + person_line);
        }
    }
}

void TrayNotificationManager::show_notification(const QString &title, const QString &message)
{
    play_sound();
    show_tray_message(title, message, REMINDER_DISPLAY_MS);
}

void TrayNotificationManager::play_sound()
{
    // Returns at once on Windows; elsewhere, or when the alias cannot be played, the beep serves.
    if (!platform::play_system_sound("SystemExclamation"))
        QApplication::beep();
    emit sound_played();
}

void TrayNotificationManager::show_tray_message(const QString &title, const QString &text, int msecs)
{
    tray_icon->showMessage(title, text, QSystemTrayIcon::Information, msecs);
    emit message_shown(title, text, msecs);
}
