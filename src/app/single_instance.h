#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

class QLocalServer;

// One running copy per data folder. The first start holds a lock file in the data folder and
// listens on a local socket named after that folder; a later start finds the lock held, asks
// the running copy to show its main window and leaves without touching anything. The lock of a
// copy that crashed is seen as stale (its process is gone) and never blocks a start.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString &data_folder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this is the running copy (it now holds the lock and listens); false when another
    // copy runs on the same folder, which has then been asked to show itself.
    bool claim();

    // The local socket's name for a data folder.
    static QString server_name(const QString &data_folder);

signals:
    // A later start asked this copy to show its main window.
    void activation_requested();

private:
    bool hand_over();
    void listen();
    void answer_later_start();

    QString _name;
    QLockFile _lock;
    QLocalServer *_server = nullptr;
};
