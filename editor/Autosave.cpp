#include "editor/Autosave.h"

#include "editor/AutosaveFormat.h"
#include "platform/FileEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QUuid>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cstdio>
#include <unistd.h>
#endif

namespace {

bool writeAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // Unbuffered, so that a write cut short (a full disk) is seen before the commit.
    return file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
        && file.write(bytes) == bytes.size() && file.commit();
}

bool isFileOrNothing(const QString &path)
{
    const Platform::EntryKind kind = Platform::entryKind(path);
    return kind == Platform::EntryKind::Missing || kind == Platform::EntryKind::Regular;
}

#ifdef Q_OS_WIN
// Qt opens the file with a handle of the system's own, and gives no descriptor to flush it by:
// the copy reaches the disk as the system writes it back (a power cut just then may cost it,
// never the test itself); the rename is written through.
bool syncToDisk(QFile &)
{
    return true;
}

bool putInPlace(const QString &from, const QString &to)
{
    return MoveFileExW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(from).utf16()),
               reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(to).utf16()),
               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
        != 0;
}
#else
bool syncToDisk(QFile &file)
{
    return ::fsync(file.handle()) == 0;
}

// rename() replaces what stands at to, a link itself and not what it points at.
bool putInPlace(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}
#endif

// The test's folder may be written by the whole class, who could plant a link in the copy's
// place to a teacher's own file (QSaveFile would write through it to its target), or swap one
// in while the copy is written. A place that is anything but a file of its own is left alone,
// and the copy goes to the data folder. Otherwise the copy is written into a file made here
// under a new name (created only where nothing stands, so never anyone else's) and renamed over
// the place, which replaces whatever stands there by then and writes through nothing.
bool writeBesideTest(const QString &path, const QByteArray &bytes)
{
    if (!isFileOrNothing(path))
        return false;
    QFile file(path + QLatin1Char('.') + QUuid::createUuid().toString(QUuid::Id128));
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    const bool written = file.write(bytes) == bytes.size() && file.flush() && syncToDisk(file);
    file.close(); // Windows renames a closed file only
    if (!written || !putInPlace(file.fileName(), path)) {
        file.remove();
        return false;
    }
    return true;
}

} // namespace

Autosave::Autosave(const QString &dataFolder)
    : m_dataFolder(dataFolder)
{ }

Autosave::~Autosave()
{
    // A copy still here at a regular end was kept on purpose (the user chose not to save):
    // nothing is offered back for it.
    discard();
}

QString Autosave::notesFolder() const
{
    return QDir(m_dataFolder).filePath(QStringLiteral("autosave"));
}

bool Autosave::ensureSession()
{
    if (m_lock)
        return true;
    if (!QDir().mkpath(notesFolder()))
        return false;
    m_session = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_lock = std::make_unique<QLockFile>(
        QDir(notesFolder()).filePath(m_session + QStringLiteral(".lock")));
    // A zero timeout fails at once instead of waiting. Resetting on failure keeps m_lock set only
    // while the lock is held, so the next write() tries again under a new name.
    if (!m_lock->tryLock(0)) {
        m_lock.reset();
        return false;
    }
    return true;
}

bool Autosave::write(
    const EditableTest &test, const QString &testPath, const QMap<QString, QString> &pictures)
{
    if (!ensureSession())
        return false;
    const QByteArray bytes = AutosaveFormat::bytes(test);
    QString written;
    if (!testPath.isEmpty() && writeBesideTest(testPath + QStringLiteral(".autosave"), bytes))
        written = testPath + QStringLiteral(".autosave");
    else if (writeAtomically(
                 QDir(notesFolder()).filePath(m_session + QStringLiteral(".autosave")), bytes))
        written = QDir(notesFolder()).filePath(m_session + QStringLiteral(".autosave"));
    else
        return false;
    if (!m_copy.isEmpty() && m_copy != written)
        QFile::remove(m_copy);
    m_copy = written;

    QJsonObject pictureObject;
    for (auto it = pictures.begin(); it != pictures.end(); ++it)
        pictureObject.insert(it.key(), it.value());
    QJsonObject note { { QStringLiteral("copy"), m_copy }, { QStringLiteral("test"), testPath },
        { QStringLiteral("pictures"), pictureObject },
        { QStringLiteral("written"), QDateTime::currentDateTime().toString(Qt::ISODate) } };
    return writeAtomically(QDir(notesFolder()).filePath(m_session + QStringLiteral(".json")),
        QJsonDocument(note).toJson());
}

void Autosave::discard()
{
    if (!m_copy.isEmpty())
        QFile::remove(m_copy);
    m_copy.clear();
    if (m_lock) {
        // Removed while the lock is still held, so that leftBehind() in another editor cannot take
        // the note for an abandoned one.
        QFile::remove(QDir(notesFolder()).filePath(m_session + QStringLiteral(".json")));
        m_lock->unlock();
        m_lock.reset();
    }
}

QList<Autosave::LeftBehind> Autosave::leftBehind() const
{
    QList<LeftBehind> found;
    const QDir dir(notesFolder());
    for (const QFileInfo &info : dir.entryInfoList({ QStringLiteral("*.json") }, QDir::Files)) {
        const QString session = info.completeBaseName();
        if (session == m_session)
            continue;
        // A note whose editor still runs is locked; a crashed editor's lock is stale.
        QLockFile lock(dir.filePath(session + QStringLiteral(".lock")));
        if (!lock.tryLock(0))
            continue;
        lock.unlock();
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject note = QJsonDocument::fromJson(file.readAll()).object();
        LeftBehind l;
        l.note = info.filePath();
        l.copy = note.value(QStringLiteral("copy")).toString();
        l.testPath = note.value(QStringLiteral("test")).toString();
        const QJsonObject pictures = note.value(QStringLiteral("pictures")).toObject();
        for (auto it = pictures.begin(); it != pictures.end(); ++it)
            l.pictures.insert(it.key(), it.value().toString());
        l.written
            = QDateTime::fromString(note.value(QStringLiteral("written")).toString(), Qt::ISODate);
        // A note whose copy is gone, or that did not parse and so gives an empty path, has nothing
        // to offer and is removed.
        if (!QFileInfo(l.copy).isFile()) {
            drop(l);
            continue;
        }
        found.append(l);
    }
    std::sort(found.begin(), found.end(),
        [](const LeftBehind &a, const LeftBehind &b) { return a.written > b.written; });
    return found;
}

void Autosave::drop(const LeftBehind &found)
{
    // The copy goes before the note: if this stops in between, the note remains and leftBehind()
    // clears it later.
    QFile::remove(found.copy);
    QFile::remove(found.note);
    QFile::remove(
        QFileInfo(found.note)
            .dir()
            .filePath(QFileInfo(found.note).completeBaseName() + QStringLiteral(".lock")));
}
