#include "platform/OpenDialogFolder.h"

#include "platform/Platform.h"
#include "platform/SaveFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace Platform {

namespace {

const QString LastFolderKey = QStringLiteral("OpenDialog/LastFolder");

QSettings userSettings()
{
    // QSettings cannot be copied; returning the temporary directly builds it in the caller.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("erudan"),
        QStringLiteral("erudan"));
}

} // namespace

QString chooseOpenDialogFolder(const OpenDialogPlaces &places)
{
    // A writable program folder wins even over a remembered one.
    if (places.programFolderWritable)
        return places.programFolder;
    if (!places.lastFolder.isEmpty() && QFileInfo(places.lastFolder).isDir())
        return places.lastFolder;
    if (!places.samplesFolder.isEmpty())
        return places.samplesFolder;
    return places.homeFolder;
}

OpenDialogPlaces openDialogPlaces()
{
    OpenDialogPlaces places;
    places.programFolder = executableDirectory();
    places.programFolderWritable = canCreateFilesIn(places.programFolder);
    places.lastFolder = userSettings().value(LastFolderKey).toString();
    places.samplesFolder = sampleTestsDirectory();
    places.homeFolder = QDir::homePath();
    return places;
}

QString openDialogFolder()
{
    return chooseOpenDialogFolder(openDialogPlaces());
}

void rememberOpenedTest(const QString &testPath)
{
    const QString folder = QDir::toNativeSeparators(QFileInfo(testPath).absolutePath());
    QSettings settings = userSettings();
    if (settings.value(LastFolderKey).toString() != folder)
        settings.setValue(LastFolderKey, folder);
}

} // namespace Platform
