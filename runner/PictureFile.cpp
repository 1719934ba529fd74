/*
 * Joins folder and picture name, resolves them to a path on disk and notes how that path differs
 * from the stored one.
 */
#include "runner/PictureFile.h"

#include "platform/Platform.h"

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
    // With '/' as separator, stored "T\A.bmp" resolved to "T/a.bmp" sets both flags.
    picture.letterCase = picture.path != separators && picture.path != stored;
    picture.state = info.isFile() ? State::Found : State::NotRegular;
    return picture;
}
