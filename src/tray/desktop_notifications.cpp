#include "tray/desktop_notifications.h"

#include <utility>

#ifdef KAVIMOR_DESKTOP_NOTIFICATIONS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>
#endif

namespace {
#ifdef KAVIMOR_DESKTOP_NOTIFICATIONS
const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString object_path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface_name = QStringLiteral("org.freedesktop.Notifications");
// A service that does not answer in this time is taken as none; the message goes to the tray.
constexpr int answer_timeout_ms = 5000;
#endif
} // namespace

DesktopNotifications::DesktopNotifications(QObject *parent) : QObject(parent)
{
#ifdef KAVIMOR_DESKTOP_NOTIFICATIONS
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Every client hears these; only the ids this object was given are acted on, by its caller.
    bus.connect(service, object_path, interface_name, QStringLiteral("ActionInvoked"), this,
                SLOT(on_action_invoked(uint, QString)));
    bus.connect(service, object_path, interface_name, QStringLiteral("NotificationClosed"), this,
                SLOT(on_closed(uint, uint)));
#endif
}

void DesktopNotifications::send(quint64 tag, const QString &title, const QString &text, const QStringList &actions,
                                int msecs)
{
#ifdef KAVIMOR_DESKTOP_NOTIFICATIONS
    if (!QDBusConnection::sessionBus().isConnected()) {
        emit not_delivered(tag);
        return;
    }
    const Waiting notification{tag, title, text, actions, msecs};
    if (_capabilities == Capabilities::known) {
        send_now(notification);
        return;
    }
    _waiting.append(notification);
    ask_capabilities();
#else
    Q_UNUSED(title);
    Q_UNUSED(text);
    Q_UNUSED(actions);
    Q_UNUSED(msecs);
    emit not_delivered(tag);
#endif
}

void DesktopNotifications::ask_capabilities()
{
#ifdef KAVIMOR_DESKTOP_NOTIFICATIONS
    if (_capabilities != Capabilities::unknown)
        return;
    _capabilities = Capabilities::asking;
    const QDBusMessage call =
        QDBusMessage::createMethodCall(service, object_path, interface_name, QStringLiteral("GetCapabilities"));
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, answer_timeout_ms), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *answered) {
        answered->deleteLater();
        const QDBusPendingReply<QStringList> reply = *answered;
        if (reply.isError()) {
            // No service now: these go to the tray, and the next message asks again, as a
            // service may start after this program (at login both start at once).
            _capabilities = Capabilities::unknown;
            const QList<Waiting> waiting = std::exchange(_waiting, {});
            for (const Waiting &notification : waiting)
                emit not_delivered(notification.tag);
            return;
        }
        _capabilities = Capabilities::known;
        _body_markup = reply.value().contains(QStringLiteral("body-markup"));
        const QList<Waiting> waiting = std::exchange(_waiting, {});
        for (const Waiting &notification : waiting)
            send_now(notification);
    });
#endif
}

void DesktopNotifications::send_now(const Waiting &notification)
{
#ifdef KAVIMOR_DESKTOP_NOTIFICATIONS
    QDBusMessage call = QDBusMessage::createMethodCall(service, object_path, interface_name, QStringLiteral("Notify"));
    // The program plays its own sound once per reminder; the service is asked not to add one.
    const QVariantMap hints = {{QStringLiteral("suppress-sound"), true},
                               {QStringLiteral("desktop-entry"), QStringLiteral("kavimor")}};
    const QString body = _body_markup ? notification.text.toHtmlEscaped() : notification.text;
    call << QStringLiteral("Kavimor") << uint(0) << QStringLiteral("kavimor") << notification.title << body
         << notification.actions << hints << notification.msecs;
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, answer_timeout_ms), this);
    const quint64 tag = notification.tag;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, tag](QDBusPendingCallWatcher *answered) {
        answered->deleteLater();
        const QDBusPendingReply<uint> reply = *answered;
        if (reply.isError()) {
            // The service went away or refused it; its capabilities are asked again next time.
            _capabilities = Capabilities::unknown;
            emit not_delivered(tag);
            return;
        }
        emit delivered(tag, reply.value());
    });
#else
    Q_UNUSED(notification);
#endif
}

void DesktopNotifications::on_action_invoked(uint id, const QString &action_key) { emit action_invoked(id, action_key); }

void DesktopNotifications::on_closed(uint id, uint) { emit closed(id); }
