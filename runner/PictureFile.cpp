#include "runner/PictureFile.h"

#include "platform/FileEntry.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The parts of a stored name, '/' and '\\' alike separating them: tests from Windows use both.
QStringList partsOf(const QString &name)
{
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    return name.split(separators);
}

} // namespace

PictureFile PictureFile::locate(const QString &testDir, const QString &name)
{
    PictureFile picture;
    const QString stored = testDir + name;
    if (!staysInFolder(name)) {
        picture.path = stored;
        picture.state = State::OutsideFolder;
        return picture;
    }
    picture.path = Platform::resolveDataPath(stored);
    const QFileInfo info(picture.path);
    if (!info.exists())
        return picture;
    QString separators = stored;
    separators.replace(QLatin1Char('\\'), Platform::pathSeparator());
    picture.backslashes = separators != stored && !QFileInfo::exists(stored);
    picture.letterCase = picture.path != separators && picture.path != stored;
    picture.state = info.isFile() ? State::Found : State::NotRegular;
    return picture;
}

PictureFile PictureFile::at(const QString &path)
{
    PictureFile picture;
    picture.path = path;
    const QFileInfo info(path);
    if (info.exists())
        picture.state = info.isFile() ? State::Found : State::NotRegular;
    return picture;
}

bool PictureFile::staysInFolder(const QString &name)
{
    if (name.contains(QChar(0)) || name.startsWith(u'/') || name.startsWith(u'\\')
        || QDir::isAbsolutePath(name))
        return false;
    // "C:" and "C:\..." alike: on Windows even "C:name" leaves the folder.
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (drive.match(name).hasMatch())
        return false;
    for (const QString &part : partsOf(name)) {
        // Windows ignores the blanks and dots that end a name: ".. " and "..." climb too.
        QString bare = part;
        while (bare.endsWith(u' ') || bare.endsWith(u'.'))
            bare.chop(1);
        if (bare.isEmpty() && part.startsWith(QLatin1String("..")))
            return false;
    }
    return true;
}

bool PictureFile::writableUnder(const QString &folder, const QString &name)
{
    if (!staysInFolder(name))
        return false;
    QStringList parts = partsOf(name);
    parts.removeAll(QString());
    if (parts.isEmpty())
        return false;
    parts.removeLast();
    QString at = folder;
    for (const QString &part : parts) {
        at = QDir(at).filePath(part);
        if (Platform::entryKind(at) == Platform::EntryKind::Link)
            return false;
    }
    return true;
}

PictureLookup picturesAmong(const QMap<QString, QString> &files)
{
    return [files](const QString &name) {
        if (PictureFile::staysInFolder(name) && files.contains(name))
            return PictureFile::at(files.value(name));
        PictureFile missing;
        missing.path = name;
        if (!PictureFile::staysInFolder(name))
            missing.state = PictureFile::State::OutsideFolder;
        return missing;
    };
}
