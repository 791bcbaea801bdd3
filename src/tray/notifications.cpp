#include "tray/notifications.h"

#include "tray/desktop_notifications.h"

#include "platform/platform.h"
#include "store/app_state.h"
#include "store/clock.h"
#include "store/day_counts.h"
#include "store/event_time.h"
#include "store/reminder_reads.h"
#include "store/snooze.h"
#include "store/vocabulary.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QStringList>
#include <QTimer>
#include <exception>
#include <utility>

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

// A reminder's actions, key and label; "default" is also the click on the notification.
const QString done_key = QStringLiteral("done");
const QString snooze_key = QStringLiteral("snooze");
const QString open_key = QStringLiteral("default");
const QString open_label = QStringLiteral("باز کردن");

// What a follow-up's reminder names where an event's names its type.
const QString follow_up_word = QStringLiteral("پیگیری");

// The event's local date and time to the second, e.g. "2026-08-23T14:30:00".
QString iso_local(const QDateTime &when)
{
    return when.date().toString(Qt::ISODate) + QLatin1Char('T') + when.time().toString(QStringLiteral("HH:mm:ss"));
}

// The last line of a reminder: the related person, or nothing without one.
QString person_line(const QVariant &sender)
{
    const QString name = text_or_empty(sender);
    return name.isEmpty() ? QString() : QLatin1Char('\n') + QStringLiteral("شخص مرتبط: ") + name;
}

// "3 پیگیری امروز، 1 جلسه، 5 عقب‌افتاده": only the parts that are not zero, digits as every
// number the program shows; empty when there is nothing at all.
QString digest_text(const DueCounts &due, int overdue)
{
    const std::pair<int, QString> parts[] = {
        {due.follow_ups, QStringLiteral("پیگیری امروز")},
        {due.meetings, task_type::meeting},
        {due.webinars, task_type::webinar},
        {overdue, QStringLiteral("عقب‌افتاده")},
    };
    QStringList shown;
    for (const auto &[count, what] : parts) {
        if (count > 0)
            shown << QString::number(count) + QLatin1Char(' ') + what;
    }
    return shown.join(QStringLiteral("، "));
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
    backups_action = tray_menu->addAction(QStringLiteral("نسخه‌های پشتیبان"));
    tray_menu->addSeparator();
    widget_action = tray_menu->addAction(QStringLiteral("نمایش ویجت کارهای امروز"));
    hide_widget_action = tray_menu->addAction(QStringLiteral("مخفی کردن ویجت"));
    tray_menu->addSeparator();
    login_action = tray_menu->addAction(QStringLiteral("اجرا هنگام ورود به سیستم"));
    login_action->setCheckable(true);
    tray_menu->addSeparator();
    exit_action = tray_menu->addAction(QStringLiteral("خروج کامل"));
    connect(open_action, &QAction::triggered, this, &TrayNotificationManager::show_window_requested);
    connect(report_action, &QAction::triggered, this, &TrayNotificationManager::report_requested);
    connect(backups_action, &QAction::triggered, this, &TrayNotificationManager::backups_requested);
    connect(widget_action, &QAction::triggered, this, &TrayNotificationManager::show_widget_requested);
    connect(hide_widget_action, &QAction::triggered, this, &TrayNotificationManager::hide_widget_requested);
    connect(exit_action, &QAction::triggered, this, &TrayNotificationManager::exit_requested);
    connect(login_action, &QAction::triggered, this, &TrayNotificationManager::set_start_at_login);
    // Read as the menu opens, never before: the user may have changed it in the desktop's own
    // settings since the start.
    connect(tray_menu, &QMenu::aboutToShow, this, [this] { login_action->setChecked(platform::starts_at_login()); });

    tray_icon->setContextMenu(tray_menu);
    connect(tray_icon, &QSystemTrayIcon::activated, this, &TrayNotificationManager::handle_tray_activation);
    connect(tray_icon, &QSystemTrayIcon::messageClicked, this, &TrayNotificationManager::message_clicked);
    // Shown even where no tray is reported: the messages then go nowhere, the reminders still run.
    tray_icon->show();

    timer = new QTimer(this);
    timer->setInterval(CHECK_PERIOD_MS);
    connect(timer, &QTimer::timeout, this, &TrayNotificationManager::check_events);
    connect(timer, &QTimer::timeout, this, &TrayNotificationManager::check_digest);
    timer->start();
    // A start-up inside a reminder window should not wait a whole period for it.
    first_check_timer = new QTimer(this);
    first_check_timer->setSingleShot(true);
    first_check_timer->setInterval(FIRST_CHECK_MS);
    connect(first_check_timer, &QTimer::timeout, this, &TrayNotificationManager::check_events);
    // The first start of a day tells what the day holds; so does the first check after midnight.
    connect(first_check_timer, &QTimer::timeout, this, &TrayNotificationManager::check_digest);
    first_check_timer->start();

    _tray_turn = new QTimer(this);
    _tray_turn->setSingleShot(true);
    connect(_tray_turn, &QTimer::timeout, this, &TrayNotificationManager::show_next_tray_message);
    _desktop = new DesktopNotifications(this);
    connect(_desktop, &DesktopNotifications::delivered, this, &TrayNotificationManager::notification_delivered);
    connect(_desktop, &DesktopNotifications::not_delivered, this, &TrayNotificationManager::notification_not_delivered);
    connect(_desktop, &DesktopNotifications::action_invoked, this, &TrayNotificationManager::notification_action);
    connect(_desktop, &DesktopNotifications::closed, this, [this](uint id) { _on_desktop.remove(id); });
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
    give({QStringLiteral("برنامه در پس‌زمینه فعال است"),
          QStringLiteral("یادآوری‌ها و ویجت دسکتاپ همچنان فعال هستند.") + QLatin1Char('\n')
              + QStringLiteral("برای باز کردن برنامه روی آیکن کنار ساعت دابل‌کلیک کنید."),
          NOTICE_DISPLAY_MS,
          {ClickTarget::main_window, 0, {}}});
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
    // Only the days an event can be reminded on from now.
    try {
        return read_reminder_rows(today.add_days(-1).to_string(), today.to_string(), today.add_days(1).to_string());
    } catch (const std::exception &) {
        return {};
    }
}

void TrayNotificationManager::check_events()
{
    const QDateTime now = app_clock::now();
    const QList<EventRow> rows = get_active_events(now);
    for (const EventRow &row : rows) {
        const QDateTime when = moment_of(row);
        if (when.isNull())
            continue;
        const double seconds = static_cast<double>(now.msecsTo(when)) / 1000.0;
        if (seconds > LOOK_AHEAD || seconds < LOOK_BEHIND)
            continue;

        const QString base_key = QString::number(row.id) + QLatin1Char('|') + iso_local(when);
        const QString person = person_line(row.sender);
        // The time as the user typed it, not the normalised reading.
        const QString typed_time = row.event_time.toString();
        // A meeting is named by its type, "جلسه"; a follow-up by "پیگیری".
        const QString what = row.follow_up ? follow_up_word : row.task_type;
        const Clicked clicked{ClickTarget::task, int(row.id), row.title};

        const QString early_key = base_key + QStringLiteral("|10min");
        if (seconds >= EARLY_FROM && seconds <= EARLY_TO && !sent_alerts.contains(early_key)) {
            sent_alerts.insert(early_key);
            notify(QStringLiteral("یادآوری ") + what,
                   QStringLiteral("۱۰ دقیقه دیگر: ") + row.title + QLatin1Char('\n') + QStringLiteral("ساعت: ")
                       + typed_time + person,
                   clicked);
        }

        const QString start_key = base_key + QStringLiteral("|now");
        if (seconds >= START_FROM && seconds <= START_TO && !sent_alerts.contains(start_key)) {
            sent_alerts.insert(start_key);
            notify(QStringLiteral("زمان ") + what,
                   QStringLiteral("اکنون زمان ") + what + QStringLiteral(" است:") + QLatin1Char('\n') + row.title
                       + QLatin1Char('\n') + QStringLiteral("ساعت: ") + typed_time + person,
                   clicked);
        }
    }
    check_snoozed(now);
}

QDateTime TrayNotificationManager::moment_of(const EventRow &row)
{
    // The same stored date and time are read on every tick, and reading a Jalali date costs more
    // than the query that found it; the reading never changes, so it is kept for the run.
    constexpr qsizetype most_kept = 4096;
    const QString key = row.event_date.toString() + QChar(0x1F) + row.event_time.toString();
    const auto kept = _moments.constFind(key);
    if (kept != _moments.cend())
        return *kept;
    if (_moments.size() >= most_kept)
        _moments.clear();
    const QDateTime when = build_event_datetime(row.event_date, row.event_time);
    _moments.insert(key, when);
    return when;
}

void TrayNotificationManager::check_snoozed(const QDateTime &now)
{
    // A snoozed reminder comes at the first check from half a minute before its moment, as a
    // start reminder does. The user asked for it, so one whose moment passed more than a minute
    // ago (the computer slept) still comes, saying it is late and when it was due. Either way it
    // is taken out: it comes once.
    for (const snooze::Snoozed &snoozed : snooze::pending()) {
        const double seconds = static_cast<double>(now.msecsTo(snoozed.due)) / 1000.0;
        if (seconds > START_TO)
            continue;
        QVariantMap task;
        try {
            task = read_snoozed_task(snoozed.task_id).value_or(QVariantMap());
        } catch (const std::exception &) {
            continue;   // the next check tries again
        }
        snooze::forget(snoozed.task_id);
        // The same guard as every reminder: a task done (or deleted) meanwhile is not reminded of.
        if (task.isEmpty() || text_or_empty(task.value(QStringLiteral("status"))) == task_status::done)
            continue;
        const QString type = text_or_empty(task.value(QStringLiteral("task_type")));
        const bool event = is_event_type(type);
        const QString time = text_or_empty(task.value(event ? QStringLiteral("event_time") : QStringLiteral("follow_time")));
        const QString time_line =
            time.trimmed().isEmpty() ? QString() : QLatin1Char('\n') + QStringLiteral("ساعت: ") + time;
        const QString title = text_or_empty(task.value(QStringLiteral("title")));
        QString first_line = QStringLiteral("یادآوری دوباره: ") + title;
        QString late_line;
        if (seconds < START_FROM) {
            first_line = QStringLiteral("یادآوری دوباره، با تأخیر: ") + title;
            // The moment it was asked for, by the program's clock; its day too when that was not today.
            const QString due_day = snoozed.due.date() == now.date()
                                        ? QString()
                                        : JalaliDate::from_gregorian(snoozed.due.date()).to_string() + QLatin1Char(' ');
            late_line = QLatin1Char('\n') + QStringLiteral("این یادآوری برای ") + due_day
                        + snoozed.due.time().toString(QStringLiteral("HH:mm")) + QStringLiteral(" خواسته شده بود.");
        }
        notify(QStringLiteral("یادآوری ") + (event ? type : follow_up_word),
               first_line + time_line + person_line(task.value(QStringLiteral("sender"))) + late_line,
               {ClickTarget::task, snoozed.task_id, title});
    }
}

void TrayNotificationManager::check_digest()
{
    const QString today = app_clock::today_string();
    if (digest_checked_on == today)
        return;
    DigestCounts counts;
    try {
        // Another start of the same day already told it: nothing to write.
        if (digest_shown_on() == today) {
            digest_checked_on = today;
            return;
        }
        counts = count_for_digest(today);
    } catch (const std::exception &) {
        return;   // unreadable now: the next check tries again
    }
    digest_checked_on = today;
    try {
        if (!claim_digest_day(today))
            return;
    } catch (const std::exception &) {
        // A file that cannot record it (read-only, held by another program) still gets the
        // digest, once in this run.
    }
    const QString text = digest_text(counts.due, counts.overdue);
    if (!text.isEmpty())
        notify(QStringLiteral("کارهای امروز"), text, {ClickTarget::day_view, 0, {}});
}

void TrayNotificationManager::show_notification(const QString &title, const QString &message)
{
    notify(title, message, {});
}

void TrayNotificationManager::notify(const QString &title, const QString &text, Clicked clicked)
{
    play_sound();
    give({title, text, REMINDER_DISPLAY_MS, std::move(clicked)});
}

void TrayNotificationManager::play_sound()
{
    // Returns at once on Windows; elsewhere, or when the alias cannot be played, the beep serves.
    if (!platform::play_system_sound("SystemExclamation"))
        QApplication::beep();
    emit sound_played();
}

void TrayNotificationManager::set_start_at_login(bool on)
{
    const bool written = platform::set_start_at_login(on, QCoreApplication::applicationFilePath().toStdString());
    login_action->setChecked(platform::starts_at_login());
    if (!written)
        give({QStringLiteral("اجرا هنگام ورود به سیستم"),
              on ? QStringLiteral("برنامه برای اجرا هنگام ورود به سیستم ثبت نشد.")
                 : QStringLiteral("اجرای برنامه هنگام ورود به سیستم برداشته نشد."),
              NOTICE_DISPLAY_MS,
              {}});
}

void TrayNotificationManager::give(const Message &message)
{
    emit message_shown(message.title, message.text, message.msecs);
    QStringList actions;
    if (message.clicked.target == ClickTarget::task)
        actions << done_key << QStringLiteral("انجام شد") << snooze_key << QStringLiteral("۱۰ دقیقه بعد");
    if (message.clicked.target != ClickTarget::nothing)
        actions << open_key << open_label;
    const quint64 tag = ++_next_tag;
    _unanswered.insert(tag, message);
    _desktop->send(tag, message.title, message.text, actions, message.msecs);
}

void TrayNotificationManager::notification_delivered(quint64 tag, uint id)
{
    const Message message = _unanswered.take(tag);
    // A service that keeps every notification may never say it closed one: a bounded number is
    // remembered, and one goes for each that comes beyond it.
    constexpr qsizetype most_kept = 256;
    if (_on_desktop.size() >= most_kept)
        _on_desktop.erase(_on_desktop.begin());
    _on_desktop.insert(id, message.clicked);
}

void TrayNotificationManager::notification_not_delivered(quint64 tag)
{
    const auto found = _unanswered.constFind(tag);
    if (found == _unanswered.cend())
        return;
    const Message message = *found;
    _unanswered.erase(found);
    queue_tray_message(message);
}

void TrayNotificationManager::notification_action(uint id, const QString &action_key)
{
    const auto found = _on_desktop.constFind(id);
    if (found == _on_desktop.cend())
        return;   // another program's notification
    const Clicked clicked = *found;
    if (action_key == open_key) {
        act_on(clicked);
    } else if (clicked.target == ClickTarget::task && action_key == done_key) {
        emit done_requested(clicked.task_id, clicked.task_title);
    } else if (clicked.target == ClickTarget::task && action_key == snooze_key) {
        snooze::remind_later(clicked.task_id);
    }
}

void TrayNotificationManager::queue_tray_message(const Message &message)
{
    _tray_queue.append(message);
    if (!_tray_turn->isActive())
        show_next_tray_message();
}

void TrayNotificationManager::show_next_tray_message()
{
    if (_tray_queue.isEmpty())
        return;
    const Message message = _tray_queue.takeFirst();
    _last_message = message.clicked;
    tray_icon->showMessage(message.title, message.text, QSystemTrayIcon::Information, message.msecs);
    emit tray_message_shown(message.title, message.text);
    _tray_turn->start(message.msecs);
}

void TrayNotificationManager::message_clicked() { act_on(_last_message); }

void TrayNotificationManager::act_on(const Clicked &clicked)
{
    switch (clicked.target) {
    case ClickTarget::main_window:
        emit show_window_requested();
        break;
    case ClickTarget::day_view:
        emit day_view_requested();
        break;
    case ClickTarget::task:
        emit task_requested(clicked.task_id);
        break;
    case ClickTarget::nothing:
        break;
    }
}
