#include "platform/RunningCopy.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

const QByteArray Request = QByteArrayLiteral("erudan: come forward\n");

} // namespace

RunningCopy::RunningCopy(QObject *parent)
    : QObject(parent)
{ }

RunningCopy::~RunningCopy() = default;

QString RunningCopy::socketName(const QString &lockPath)
{
    if (lockPath.isEmpty())
        return QString();
    const QString path = QFileInfo(lockPath).dir().filePath(QStringLiteral("erudan.socket"));
#ifdef Q_OS_WIN
    // Pipes live in one namespace of the machine; the path names this user's folder.
    const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256);
    // 32 of the 64 hex digits keep the pipe name short, and the same path gives both copies the
    // same name.
    return QStringLiteral("erudan-") + QString::fromLatin1(hash.toHex().left(32));
#else
    return path;
#endif
}

bool RunningCopy::askToComeForward(const QString &name, int milliseconds)
{
    if (name.isEmpty())
        return false;
#ifdef Q_OS_WIN
    // The user started this copy, so it may hand the foreground on to the running one.
    AllowSetForegroundWindow(ASFW_ANY);
#endif
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(milliseconds))
        return false;
    socket.write(Request);
    const bool sent = socket.waitForBytesWritten(milliseconds);
    socket.disconnectFromServer();
    // The disconnect may already be complete, and waiting on an unconnected socket would only
    // fail.
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(milliseconds);
    return sent;
}

bool RunningCopy::listen(const QString &name)
{
    if (name.isEmpty())
        return false;
    delete m_server;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(name);
    if (!m_server->listen(name))
        return false;
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection())
            take(socket);
    });
    return true;
}

void RunningCopy::take(QLocalSocket *socket)
{
    const auto hangUp = [socket] {
        socket->abort();
        socket->deleteLater();
    };
    if (m_waiting >= MaxWaiting) {
        hangUp();
        return;
    }
    ++m_waiting;
    // Counted down only when the socket is gone, so that its file is closed by then.
    connect(socket, &QObject::destroyed, this, [this] { --m_waiting; });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(m_requestWithinMs, socket, hangUp);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, hangUp] {
        // Read no more than the request holds; a longer message is not ours.
        const QByteArray got = socket->read(Request.size() + 1);
        if (got == Request)
            Q_EMIT comeForwardAsked();
        hangUp();
    });
}
