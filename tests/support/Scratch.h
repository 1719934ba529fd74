#pragma once

#include <QString>

class QTemporaryDir;

// A scratch folder for the whole run of a test program, a benchmark or a helper: the data,
// settings and runtime folders of the program point into it, so that no list file, setting or
// lock of the machine or of the user is read or changed.
namespace Scratch {

// Points XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_CONFIG_DIRS and XDG_RUNTIME_DIR at the folders
// "data", "config", "etc-xdg" and "runtime" of the scratch folder. Call it first in main(),
// before anything reads them; the program stops when no scratch folder can be made.
void pointHomeAtScratch();

// The start of a benchmark's main(): the offscreen platform unless one is named, then
// pointHomeAtScratch().
void prepareBenchmark();

// The scratch folder itself, or a path inside it.
const QTemporaryDir &dir();
QString path(const QString &name = QString());

} // namespace Scratch
