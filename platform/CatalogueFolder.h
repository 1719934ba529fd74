#pragma once

#include "platform/Platform.h"

#include <QString>

// Where the catalogue file lives. By default in windowsDirectory(); a classroom can name one
// folder for every copy instead (a network share mounted on each machine) with the setting
// [Catalogue] Folder, read through QSettings: on Linux the machine-wide file
// $XDG_CONFIG_DIRS/erudan/erudan.conf (usually /etc/xdg) and the user's own
// $XDG_CONFIG_HOME/erudan/erudan.conf, whose value wins; on Windows the same key under
// HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER\Software\erudan\erudan.
namespace Platform {

struct CatalogueFolder
{
    // The folder to use; empty when not even the default one can be determined.
    QString path;
    // The configured folder when it was missing or could not be read and the default was taken
    // instead; empty otherwise.
    QString unusable;
};

// The configured folder, or the empty text when none is set.
QString configuredCatalogueFolder();

// The configured folder when it exists and can be read, else windowsDirectory(). The
// configured folder is never created: a share that is not mounted must not be replaced by an
// empty local folder of the same name. make: whether the default folder may be created.
CatalogueFolder catalogueFolder(MakeFolder make = MakeFolder::Yes);

} // namespace Platform
