#include "app/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

namespace {

const QByteArray show_request = QByteArrayLiteral("show\n");
const QByteArray shown_answer = QByteArrayLiteral("shown\n");

// How long a later start waits for the running copy, which may itself still be starting.
constexpr int claim_attempts = 50;
constexpr int attempt_pause_ms = 100;
constexpr int socket_wait_ms = 1000;

} // namespace

SingleInstance::SingleInstance(const QString &data_folder, QObject *parent)
    : QObject(parent),
      _name(server_name(data_folder)),
      _lock(QDir(data_folder).filePath(QStringLiteral("kavimor.lock")))
{
    // Only a lock whose process is gone is stale, however long the running copy has held it.
    _lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    if (_server)
        _server->close();
}

QString SingleInstance::server_name(const QString &data_folder)
{
    QString key = QDir::cleanPath(QFileInfo(data_folder).absoluteFilePath());
#ifdef Q_OS_WIN
    key = key.toLower();
#endif
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    return QStringLiteral("kavimor-") + QString::fromLatin1(hash);
}

bool SingleInstance::claim()
{
    for (int attempt = 0; attempt < claim_attempts; ++attempt) {
        if (_lock.tryLock(0)) {
            listen();
            return true;
        }
        // A data folder where no lock can be written cannot hold a database either; the
        // start's own checks say what is wrong with it.
        if (_lock.error() != QLockFile::LockFailedError)
            return true;
        if (hand_over())
            return false;
        // The running copy holds the lock but does not listen yet, or has just ended.
        QThread::msleep(attempt_pause_ms);
    }
    return false;
}

bool SingleInstance::hand_over()
{
    QLocalSocket socket;
    socket.connectToServer(_name);
    if (!socket.waitForConnected(socket_wait_ms))
        return false;
    socket.write(show_request);
    if (!socket.waitForBytesWritten(socket_wait_ms))
        return false;
    // The answer only says the request arrived; either way this start leaves.
    socket.waitForReadyRead(socket_wait_ms);
    socket.disconnectFromServer();
    return true;
}

void SingleInstance::listen()
{
    // A socket file left by a copy that crashed would refuse the name.
    QLocalServer::removeServer(_name);
    _server = new QLocalServer(this);
    _server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(_server, &QLocalServer::newConnection, this, &SingleInstance::answer_later_start);
    if (_server->listen(_name))
        return;
    // The name may have been taken between the removal and the listen (a socket file another
    // user's copy left): once more after removing it. Should that fail too, this copy still
    // runs alone, as the lock ensures; a later start only cannot bring it to the front.
    QLocalServer::removeServer(_name);
    if (!_server->listen(_name)) {
        delete _server;
        _server = nullptr;
    }
}

void SingleInstance::answer_later_start()
{
    while (QLocalSocket *socket = _server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->readAll().contains(show_request.trimmed()))
                return;
            emit activation_requested();
            socket->write(shown_answer);
            socket->flush();
        });
    }
}
