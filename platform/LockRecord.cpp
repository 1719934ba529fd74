#include "platform/LockRecord.h"

#include <QList>
#include <QSysInfo>

namespace Platform {

LockRecord LockRecord::parse(const QByteArray &content)
{
    LockRecord record;
    const QList<QByteArray> lines = content.split('\n');
    bool number = false;
    record.pid = lines.value(0).toLongLong(&number);
    record.named = number && record.pid > 0;
    record.app = QString::fromUtf8(lines.value(1));
    record.host = QString::fromUtf8(lines.value(2));
    record.machineId = lines.value(3);
    record.bootId = lines.value(4);
    return record;
}

bool LockRecord::isThisMachine() const
{
    // Read once: neither changes while the program runs.
    static const QByteArray ownMachine = QSysInfo::machineUniqueId();
    static const QByteArray ownBoot = QSysInfo::bootUniqueId();
    return named && !host.isEmpty() && host == lockHostName() && machineId == ownMachine
        && bootId == ownBoot;
}

QString lockHostName()
{
#ifdef Q_OS_WIN
    return qEnvironmentVariable("COMPUTERNAME");
#else
    return QSysInfo::machineHostName();
#endif
}

} // namespace Platform
