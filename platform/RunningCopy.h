#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// A second start brings the running copy forward: the running copy listens on a local socket
// beside its single-copy lock, in the same private folder, and the second copy, before it ends,
// asks it there to come forward. Only the one request is understood; anything else sent to the
// socket is ignored.
//
// Every connection costs the running copy an open file, and it has about a thousand: one that
// has not brought its request within RequestWithinMs is hung up on, and no more than
// MaxWaiting wait at once (a further one is hung up on at once), so that connections left open
// on purpose never take the files the program needs.
class RunningCopy final : public QObject
{
    Q_OBJECT
public:
    static constexpr int RequestWithinMs = 1000;
    static constexpr int MaxWaiting = 8;

    explicit RunningCopy(QObject *parent = nullptr);
    ~RunningCopy() override;

    // How long a connection may take to bring its request; tests shorten it.
    void setRequestWithin(int milliseconds) { m_requestWithinMs = milliseconds; }
    // The connections waiting for their request now.
    int waiting() const { return m_waiting; }

    // The socket's name for the lock file at lockPath: "erudan.socket" in the lock's folder; on
    // Windows, where a local socket is a named pipe, a pipe name made from that path. Empty
    // without a lock path.
    static QString socketName(const QString &lockPath);

    // The second copy: asks the copy listening at `name` to come forward, waiting at most the
    // given time for it. False when nobody listens there.
    static bool askToComeForward(const QString &name, int milliseconds = 1000);

    // The running copy: listens at `name`, which only this user can reach. A socket left behind
    // by a copy that crashed is replaced: the caller holds the lock.
    bool listen(const QString &name);

Q_SIGNALS:
    void comeForwardAsked();

private:
    void take(QLocalSocket *socket);

    QLocalServer *m_server = nullptr;
    int m_requestWithinMs = RequestWithinMs;
    int m_waiting = 0;
};
