#include "platform/CatalogueFolder.h"

#include "platform/Platform.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace Platform {

QString configuredCatalogueFolder()
{
    // User scope falls back to the machine-wide file for a key it does not set.
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
        QStringLiteral("erudan"), QStringLiteral("erudan"));
    return settings.value(QStringLiteral("Catalogue/Folder")).toString().trimmed();
}

CatalogueFolder catalogueFolder(MakeFolder make)
{
    CatalogueFolder result;
    const QString configured = configuredCatalogueFolder();
    if (!configured.isEmpty()) {
        const QFileInfo folder(configured);
        bool usable = folder.isDir() && folder.isReadable();
#ifndef Q_OS_WIN
        // Files in a folder can be opened only with the right to pass through it.
        usable = usable && folder.isExecutable();
#endif
        if (usable) {
            result.path = QDir::toNativeSeparators(QDir::cleanPath(folder.absoluteFilePath()));
            return result;
        }
        result.unusable = configured;
    }
    result.path = windowsDirectory(make);
    return result;
}

} // namespace Platform
