#include "platform/CatalogueFolder.h"

#include "platform/Platform.h"
#include "platform/Settings.h"

#include <QDir>
#include <QFileInfo>

namespace Platform {

QString configuredCatalogueFolder()
{
    return setting(QStringLiteral("Catalogue/Folder")).toString().trimmed();
}

CatalogueFolder catalogueFolder()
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
    result.path = windowsDirectory();
    return result;
}

} // namespace Platform
