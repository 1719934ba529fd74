#include "runner/PictureFile.h"

#include "platform/Platform.h"

#include <QFile>
#include <QFileInfo>

PictureFile PictureFile::locate(const QString &testDir, const QString &name)
{
    PictureFile picture;
    const QString stored = testDir + name;
    picture.path = Platform::resolveDataPath(stored);
    const QFileInfo info(picture.path);
    if (!info.exists())
        return picture;
    QString separators = stored;
    separators.replace(QLatin1Char('\\'), Platform::pathSeparator());
    picture.backslashes = separators != stored && !QFileInfo::exists(stored);
    picture.letterCase = picture.path != separators && picture.path != stored;
    if (!info.isFile()) {
        picture.state = State::NotRegular;
        return picture;
    }
    QFile file(picture.path);
    picture.state = file.open(QIODevice::ReadOnly) ? State::Found : State::Unreadable;
    return picture;
}
