#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// The desktop's notification service (the freedesktop org.freedesktop.Notifications interface on
// the session bus, which GNOME, KDE, Xfce and others provide): each message its own notification,
// with actions. Every send is answered by delivered() or, where no service answers, by
// not_delivered(), so the caller can show the message another way and none is lost: at once when
// there is no session bus (and always on Windows), else later, on the event loop, when the
// service's answer or the bus's error comes. Nothing blocks the GUI thread.
class DesktopNotifications : public QObject {
    Q_OBJECT
public:
    explicit DesktopNotifications(QObject *parent = nullptr);

    // Sends one notification. `actions` are pairs of an action's key and its label; the key
    // "default" is the click on the notification itself. `tag` is the caller's, given back.
    void send(quint64 tag, const QString &title, const QString &text, const QStringList &actions, int msecs);

signals:
    void delivered(quint64 tag, uint id);
    void not_delivered(quint64 tag);
    // The user chose an action of one of the notifications this object sent.
    void action_invoked(uint id, const QString &action_key);
    // One of them went away (expired, dismissed, or after an action).
    void closed(uint id);

private slots:
    void on_action_invoked(uint id, const QString &action_key);
    void on_closed(uint id, uint reason);

private:
    struct Waiting {
        quint64 tag = 0;
        QString title;
        QString text;
        QStringList actions;
        int msecs = 0;
    };
    void ask_capabilities();
    void send_now(const Waiting &notification);

    // The service's capabilities are asked once; what is sent meanwhile waits for the answer.
    enum class Capabilities { unknown, asking, known } _capabilities = Capabilities::unknown;
    // A service that reads markup in the body is given the text escaped: a task's title is text,
    // never markup.
    bool _body_markup = false;
    QList<Waiting> _waiting;
};
