#pragma once

#include "core/PathLimit.h"

#include <QString>
#include <QStringList>

#include <memory>

// What the program needs of the operating system beyond Qt: the folder that holds the
// catalogue, the single-copy check and ending the process at once.
// Each has a Windows branch and a portable one.
namespace Platform {

// Whether defaultCatalogueFolder() may create the folder: the program does, the checker (which
// changes nothing on disk) only looks.
enum class MakeFolder { Yes, No };

// The folder that holds the catalogue when no setting names another. On Windows the Windows
// directory (GetWindowsDirectoryA), where the catalogue has always been kept. Elsewhere the
// user's own data folder for the program: "erudan" under $XDG_DATA_HOME or ~/.local/share,
// created when missing unless make is No. Empty when it cannot be determined.
QString defaultCatalogueFolder(MakeFolder make = MakeFolder::Yes);

// The base-directory variables the program reads (XDG_DATA_HOME, XDG_CONFIG_HOME,
// XDG_RUNTIME_DIR) must hold absolute paths: a relative one is invalid and is removed from the
// environment, so that Qt and the program take the defaults instead of a folder that depends on
// the current one. Call it first in main(), before anything reads them. Gives the names removed
// (none on Windows, which reads none of them).
QStringList dropRelativeXdgPaths();

// The separator placed between defaultCatalogueFolder() and a file name.
QChar pathSeparator();

// The directory of the program's executable file.
QString executableDirectory();
bool setCurrentDirectory(const QString &path);

// The folder of the sample tests: share/erudan/examples of the installed program, examples
// beside the executable, or examples/ of the source tree for a program run from its build.
// Only a folder that holds a *.tst file counts; empty when there is none.
QString sampleTestsDirectory();

// Ends the process at once with the given status: no window's closing step runs.
[[noreturn]] void endProcessNow(int status);

// Test files come from Windows: turns '\' into '/' where '/' is the separator and, where file
// names are case-sensitive, finds an existing file whose components differ only in letter case.
// Returns the path to open (the normalised one when nothing matches; empty on Windows for a
// path longer than Paths::MaxLength).
QString resolveDataPath(const QString &path);

// resolveDataPath for many paths in a row (every record of a list): each name is looked up and
// each folder listed once, however many paths pass through them. What it saw stays as it was
// for the life of the object.
class DataPathLookup
{
public:
    DataPathLookup();
    ~DataPathLookup();
    DataPathLookup(const DataPathLookup &) = delete;
    DataPathLookup &operator=(const DataPathLookup &) = delete;

    QString resolve(const QString &path);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// The per-user single-copy lock, "erudan.lock" in a folder no other user can write to: on
// Windows the user's temporary folder (%TMP%); elsewhere $XDG_RUNTIME_DIR when it
// is the user's own with mode 0700, else the folder "erudan-<uid>" of the temporary folder,
// made with mode 0700 and refused when it is not the user's own, not 0700 or a symbolic link.
// Without such a folder, or with anything but a file in the lock's place, there is no check.
// A lock left by a crashed copy is recovered, and so is a lock file that names no owner once it
// is a few seconds old.
class SingleInstance
{
public:
    SingleInstance();
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // True when this is the only running copy (or no check can be made); the lock is held
    // until destruction.
    bool acquire();
    // Gives the lock up before the process ends at once, so that no lock file is left behind.
    void release();
    // Empty when no private folder could be had.
    QString lockPath() const;
    // After acquire: true when this copy holds the lock; false when it runs without the check
    // (no private folder, something else in the lock's place, or a lock that cannot be written).
    bool checked() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace Platform
