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
    // What Qt takes for an absolute path beyond these and the drives below: a resource's ":".
    if (name.contains(QChar(0)) || name.startsWith(u'/') || name.startsWith(u'\\')
        || name.startsWith(u':'))
        return false;
    // "C:" and "C:\..." alike: on Windows even "C:name" leaves the folder.
    const auto isLetter
        = [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
    if (name.size() >= 2 && isLetter(name.at(0)) && name.at(1) == u':')
        return false;
    // Part by part, as partsOf() splits, without a copy: every picture question of every load
    // asks.
    const QStringView whole(name);
    for (qsizetype from = 0; from <= whole.size();) {
        qsizetype to = from;
        while (to < whole.size() && whole.at(to) != u'/' && whole.at(to) != u'\\')
            ++to;
        const QStringView part = whole.mid(from, to - from);
        // Windows ignores the blanks and dots that end a name: ".. " and "..." climb too.
        qsizetype bare = part.size();
        while (bare > 0 && (part.at(bare - 1) == u' ' || part.at(bare - 1) == u'.'))
            --bare;
        if (bare == 0 && part.startsWith(u".."))
            return false;
        from = to + 1;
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
