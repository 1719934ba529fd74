#pragma once

#include "platform/Platform.h"

#include <QString>

// Where the catalogue file lives. By default in defaultCatalogueFolder(); a classroom can name
// one folder for every copy instead (a network share mounted on each machine) with the setting
// [Catalogue] Folder, read through QSettings: on Linux the machine-wide file
// $XDG_CONFIG_DIRS/erudan/erudan.conf (usually /etc/xdg) and the user's own
// $XDG_CONFIG_HOME/erudan/erudan.conf, whose value wins; on Windows the same key under
// HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER\Software\erudan\erudan.
namespace Platform {

struct CatalogueFolder
{
    // The folder to use; empty when not even the default one can be determined.
    QString path;
    // The configured folder when the default was taken instead of it; empty otherwise.
    QString unusable;
    enum class Problem {
        None,
        Missing, // missing, not a folder, or one that cannot be read
        // Not read as one text: QSettings takes an unquoted comma for a list of texts and a
        // value starting with @ for a serialised value (@Variant(...), @Rect(...)).
        NotAText,
        // A relative path, which would depend on the current folder (the program changes it).
        Relative,
    };
    Problem problem = Problem::None;
};

// The configured folder, or the empty text when none is set. A value not read as one text is
// given as the user wrote it as nearly as can be told (the parts of a list joined by ", ").
QString configuredCatalogueFolder();

// What is wrong with the configured folder, as the words that follow its name in a message
// ("отсутствует или недоступна"), naming the fix; empty when nothing is.
QString whyFolderUnusable(CatalogueFolder::Problem problem);

// The configured folder when it exists and can be read, else defaultCatalogueFolder(). The
// configured folder is never created: a share that is not mounted must not be replaced by an
// empty local folder of the same name. make: whether the default folder may be created.
CatalogueFolder catalogueFolder(MakeFolder make = MakeFolder::Yes);

} // namespace Platform
