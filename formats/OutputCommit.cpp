#include "formats/OutputCommit.h"

#include "platform/FileEntry.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <memory>
#include <vector>

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Why a file could not be written, as the system said it.
QString reason(const QFileDevice &file)
{
    switch (file.error()) {
    case QFileDevice::ResourceError:
        return QStringLiteral("на диске нет места");
    case QFileDevice::WriteError:
        return QStringLiteral("запись прервана: диск полон или файл больше, чем позволено");
    case QFileDevice::OpenError:
    case QFileDevice::PermissionsError:
        return QStringLiteral("файл не создаётся: нет права записи в папку или она только "
                              "для чтения");
    case QFileDevice::RenameError:
        return QStringLiteral("записанный файл не удаётся поставить на место");
    default:
        break;
    }
    return QStringLiteral("ошибка записи");
}

QString cannotWrite(const QString &path, const QFileDevice &file)
{
    return QStringLiteral("не удаётся записать «%1»: %2").arg(shown(path), reason(file));
}

// What stands at a place a file is to be written to, when it may not be written there.
QString occupied(const QString &path)
{
    switch (Platform::entryKind(path)) {
    case Platform::EntryKind::Missing:
    case Platform::EntryKind::Regular:
        return QString();
    case Platform::EntryKind::Folder:
        return QStringLiteral("на месте файла «%1» — папка").arg(shown(path));
    case Platform::EntryKind::Link:
        return QStringLiteral("на месте файла «%1» — символьная ссылка: через неё файлы не "
                              "записываются")
            .arg(shown(path));
    case Platform::EntryKind::Other:
        break;
    }
    return QStringLiteral("на месте файла «%1» — не обычный файл (канал или устройство)")
        .arg(shown(path));
}

// What stands at the place of the file at path or on the way to it from base, the output's
// folder, when it may not be written there. The folders between are ours to fill: a link among
// them is not followed.
QString placeTaken(const QString &base, const QString &path)
{
    const QString inside = QDir(base).relativeFilePath(QFileInfo(path).absolutePath());
    if (inside == QLatin1String("..") || inside.startsWith(QLatin1String("../")))
        return QStringLiteral("«%1» — за пределами папки «%2»").arg(shown(path), shown(base));
    QString folder = base;
    for (const QString &part : inside.split(u'/', Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        folder = QDir(folder).filePath(part);
        const Platform::EntryKind kind = Platform::entryKind(folder);
        if (kind == Platform::EntryKind::Missing)
            break;
        if (kind != Platform::EntryKind::Folder)
            return QStringLiteral("на месте папки «%1» — символьная ссылка или файл")
                .arg(shown(folder));
    }
    return occupied(path);
}

} // namespace

OutputCommit::OutputCommit(const QString &output)
    : m_output(output)
{ }

void OutputCommit::addBeside(const QString &name, const QByteArray &bytes)
{
    m_files.append({ QDir(QFileInfo(m_output).absolutePath()).filePath(name), bytes, false });
}

bool OutputCommit::commit(const QByteArray &output)
{
    m_files.append({ m_output, output, false });
    m_written.clear();
    const bool ok = placesAreFree() && makeFolders() && writeAll();
    if (!ok)
        removeFolders();
    m_files.clear();
    return ok;
}

bool OutputCommit::placesAreFree()
{
    const QString base = QFileInfo(m_output).absolutePath();
    const QFileInfo baseInfo(base);
    if (baseInfo.exists() && !baseInfo.isDir()) {
        m_failure = QStringLiteral("«%1» — не папка").arg(shown(base));
        return false;
    }
    for (File &f : m_files) {
        m_failure = placeTaken(base, f.path);
        if (!m_failure.isEmpty())
            return false;
        f.existed = Platform::entryKind(f.path) == Platform::EntryKind::Regular;
    }
    return true;
}

bool OutputCommit::makeFolders()
{
    for (const File &f : m_files) {
        QStringList missing;
        for (QString folder = QFileInfo(f.path).absolutePath(); !QFileInfo::exists(folder);
             folder = QFileInfo(folder).absolutePath()) {
            missing.prepend(folder);
            if (QFileInfo(folder).isRoot())
                break;
        }
        for (const QString &folder : missing) {
            if (!QDir().mkdir(folder)) {
                m_failure = QStringLiteral("не удаётся создать папку «%1»").arg(shown(folder));
                return false;
            }
            m_madeFolders.append(folder);
        }
    }
    return true;
}

void OutputCommit::removeFolders()
{
    for (qsizetype i = m_madeFolders.size() - 1; i >= 0; --i)
        QDir().rmdir(m_madeFolders.at(i));
    m_madeFolders.clear();
}

bool OutputCommit::writeAll()
{
    // Unbuffered, so that a short write (a full disk, a size limit) shows at once and not as a
    // file committed cut short.
    std::vector<std::unique_ptr<QSaveFile>> saves;
    for (const File &f : m_files) {
        auto save = std::make_unique<QSaveFile>(f.path);
        if (!save->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            m_failure = cannotWrite(f.path, *save);
            return false;
        }
        // QSaveFile has looked at the place as it opened: a link planted since, at the file's
        // place or on the way to it, is not written through.
        m_failure = placeTaken(QFileInfo(m_output).absolutePath(), f.path);
        if (!m_failure.isEmpty())
            return false;
        const char *data = f.bytes.constData();
        qint64 rest = f.bytes.size();
        while (rest > 0) {
            const qint64 written = save->write(data, rest);
            if (written <= 0)
                break;
            data += written;
            rest -= written;
        }
        if (rest > 0) {
            m_failure = cannotWrite(f.path, *save);
            return false;
        }
        saves.push_back(std::move(save));
    }
    // The saves not committed are dropped with their temporary files as they go.
    for (size_t i = 0; i < saves.size(); ++i) {
        if (!saves[i]->commit()) {
            m_failure = cannotWrite(m_files.at(qsizetype(i)).path, *saves[i]);
            for (size_t k = 0; k < i; ++k) {
                if (!m_files.at(qsizetype(k)).existed)
                    QFile::remove(m_files.at(qsizetype(k)).path);
            }
            m_written.clear();
            return false;
        }
        m_written.append(m_files.at(qsizetype(i)).path);
    }
    return true;
}
