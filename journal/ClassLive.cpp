#include "journal/ClassLive.h"

#include "platform/CappedRead.h"
#include "platform/TrustedFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <utility>

namespace {

// As the system compares file names, which a name filter would have followed.
#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity NameCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity NameCase = Qt::CaseSensitive;
#endif

} // namespace

ClassLive::ClassLive(Clock clock)
    : m_clock(std::move(clock))
{ }

QList<ClassLive::Row> ClassLive::poll(const QString &journalFolder)
{
    const QDateTime now = m_clock();
    const QDir live(LiveStatusFile::folderIn(journalFolder));
    const QLatin1String suffix(".status");
    QList<Row> rows;
    // Pipes and devices too (QDir::System), so that they are shown as what they are. Picked by
    // their suffix here, not by a name filter: a name filter is matched as a regular expression,
    // and the per-thread stack Qt keeps for that, made in the reading thread, hung the program
    // at its exit on Windows (in the MinGW C++ runtime's unloading).
    const QStringList names = QFileInfo(live.path()).isSymLink()
        ? QStringList()
        : live.entryList(QDir::Files | QDir::System, QDir::Name);
    QHash<QString, Seen> seen;
    for (const QString &name : names) {
        if (!name.endsWith(suffix, NameCase))
            continue;
        Row row;
        // "<computer>~<login>": the computer before the first '~' (no computer name holds one).
        const QString base = name.chopped(suffix.size());
        const qsizetype cut = base.indexOf(QLatin1Char('~'));
        row.computer = cut < 0 ? base : base.left(cut);
        const QString namedLogin = cut < 0 ? QString() : base.mid(cut + 1);
        const QString path = live.filePath(name);
        const Platform::CappedRead read
            = Platform::readCapped(path, LiveStatusFile::MaxBytes, Platform::Links::Refuse);
        if (!read.ok()) {
            row.doubt = QStringLiteral("файл не прочитан: ") + read.why(LiveStatusFile::MaxBytes);
            rows.append(row);
            continue;
        }
        if (!LiveStatusFile::parse(read.bytes, row.status)) {
            row.doubt = QStringLiteral("это не файл состояния компьютера");
            rows.append(row);
            continue;
        }
        row.read = true;
        const LiveStatus &s = row.status;
        // Silent by this clock, not by the writer's, which may be set otherwise: a file not
        // changed for so long, or first seen already that old.
        Seen mark = m_seen.value(base);
        if (mark.written != s.written)
            mark = { s.written, mark.changedAt.isValid() ? now : qMin(now, s.written) };
        seen.insert(base, mark);
        row.silent = mark.changedAt.secsTo(now) >= SilentSeconds;
        if (s.computer != row.computer) {
            row.doubt = QStringLiteral("файл компьютера «%1» говорит о компьютере «%2»")
                            .arg(row.computer, s.computer);
        } else if (s.login != namedLogin) {
            row.doubt = QStringLiteral("файл пользователя «%1» говорит о пользователе «%2»")
                            .arg(namedLogin, s.login);
        } else if (const std::optional<bool> own = m_owners.owns(s.login, path); own && !*own) {
            row.doubt = QStringLiteral("файл записан не пользователем «%1»").arg(s.login);
        }
        rows.append(row);
    }
    m_seen = std::move(seen);
    // A computer told of by two logins: one of them took its name in advance (or a student
    // sits where another's program still runs): neither is to be taken as it stands.
    QHash<QString, QSet<QString>> logins;
    for (const Row &row : std::as_const(rows)) {
        if (row.read)
            logins[row.computer].insert(row.status.login);
    }
    for (Row &row : rows) {
        if (row.read && row.doubt.isEmpty() && logins.value(row.computer).size() > 1)
            row.doubt = QStringLiteral("о компьютере «%1» пишут несколько пользователей")
                            .arg(row.computer);
    }
    return rows;
}
