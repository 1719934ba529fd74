#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// A second start brings the running copy forward: the running copy listens on a local socket
// beside its single-copy lock, in the same private folder, and the second copy, before it ends,
// asks it there to come forward. Only the one request is understood; anything else sent to the
// socket is ignored.
class RunningCopy final : public QObject
{
    Q_OBJECT
public:
    explicit RunningCopy(QObject *parent = nullptr);
    ~RunningCopy() override;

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
    void readRequest();

    QLocalServer *m_server = nullptr;
};
