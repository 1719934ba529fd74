#pragma once

#include <QFileDevice>
#include <QString>

// Files written together and kept through a power loss together, at the cost of one wait for
// the disk: the data of every file is handed to the disk first, then one sync makes it stay.
// On Linux the data of each file is written out (sync_file_range) and one fdatasync of the last
// commits the file system's journal, which holds the places of them all, and empties the disk's
// cache, which holds their data. Elsewhere each file is synced by itself.
namespace Platform {

// Starts writing the file's data to the disk, without waiting for it.
void startWriteOut(QFileDevice &file);
// Waits until the data started is on the disk (elsewhere than Linux: synced); false on an error.
bool finishWriteOut(QFileDevice &file);
// The file's data, and that of every file written out before it, kept through a power loss (it
// is, elsewhere than Linux, once the writing is finished).
bool syncWrittenOut(QFileDevice &file);

// Puts the file from in place of to, replacing a file there, in one step.
bool replaceFile(const QString &from, const QString &to);

} // namespace Platform
