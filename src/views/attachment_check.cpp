#include "views/attachment_check.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <thread>
#include <utility>

namespace attachment_check {

bool on_network_share(const QString &path)
{
    return path.startsWith(QLatin1String("\\\\")) || path.startsWith(QLatin1String("//"));
}

void answer_off_thread(QObject *receiver, std::function<bool()> probe, std::function<void(bool)> done)
{
    // The answer comes back through an object of the GUI thread that nothing else deletes, so it
    // is there whenever the probe ends; the receiver itself may be gone by then.
    auto *relay = new QObject;
    std::thread([relay, receiver = QPointer<QObject>(receiver), probe = std::move(probe),
                 done = std::move(done)]() mutable {
        bool answer = false;
        try {
            answer = probe();
        } catch (...) {
            answer = false;
        }
        QMetaObject::invokeMethod(
            relay,
            [relay, receiver = std::move(receiver), done = std::move(done), answer] {
                relay->deleteLater();
                if (receiver)
                    done(answer);
            },
            Qt::QueuedConnection);
    }).detach();
}

} // namespace attachment_check
