#pragma once

#include <QByteArray>
#include <QString>

namespace Platform {

// Whose lock a lock file is, as QLockFile records it: one a line, the process number, the
// program's name, the host name, the machine's id (/etc/machine-id, on Windows the MachineGuid)
// and the id of the machine's current boot (Linux; none on Windows).
struct LockRecord
{
    bool named = false; // a process number stands in the first line
    qint64 pid = 0;
    QString app;
    QString host;
    QByteArray machineId;
    QByteArray bootId;

    static LockRecord parse(const QByteArray &content);

    // Written on this machine since it last started: host name, machine id and boot id all as
    // here. Only then does the process number say whether the owner still runs. Two PCs cloned
    // from one image share the host name and often the machine id, never the boot id; a copy
    // of this machine from before its last start is gone. Without a boot id (Windows records
    // none) the host name and machine id decide.
    bool isThisMachine() const;
};

// The host name QLockFile writes in its record.
QString lockHostName();

} // namespace Platform
