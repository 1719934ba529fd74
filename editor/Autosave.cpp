#include "editor/Autosave.h"

#include "core/RunState.h"
#include "platform/FileEntry.h"
#include "runner/TestFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QUuid>

namespace {

bool writeAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

bool isFileOrNothing(const QString &path)
{
    const Platform::EntryKind kind = Platform::entryKind(path);
    return kind == Platform::EntryKind::Missing || kind == Platform::EntryKind::Regular;
}

// The test's folder may be written by the whole class, who could plant a link in the copy's
// place to a teacher's own file: QSaveFile writes through a link to its target. What stands
// there is looked at before the save file is open and again once it is (it takes the target
// then); anything but a file of its own is left alone, and the copy goes to the data folder.
bool writeBesideTest(const QString &path, const QByteArray &bytes)
{
    if (!isFileOrNothing(path))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!isFileOrNothing(path) || file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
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
    TestFile file;
    RunState run;
    test.toTables(file, run);
    QByteArray bytes;
    if (!TestFileWriter::bytes(file, run, bytes))
        return false;
    QString written;
    if (!testPath.isEmpty() && writeBesideTest(testPath + QStringLiteral(".autosave"), bytes))
        written = testPath + QStringLiteral(".autosave");
    else if (writeAtomically(
                 QDir(notesFolder()).filePath(m_session + QStringLiteral(".tst")), bytes))
        written = QDir(notesFolder()).filePath(m_session + QStringLiteral(".tst"));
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
    QFile::remove(found.copy);
    QFile::remove(found.note);
    QFile::remove(
        QFileInfo(found.note)
            .dir()
            .filePath(QFileInfo(found.note).completeBaseName() + QStringLiteral(".lock")));
}
