#pragma once

#include <QString>
#include <QStringList>

// Where the dialogs of the editor and the journal start: a folder where the user can really
// save. On Windows QFileInfo::isWritable() looks at the read-only attribute only, so a folder
// such as Program Files passes for writable; whether a file can be made there is tried instead.
// The folders are given with the system's separators ("\" on Windows).
namespace Platform {

// Whether the user may make files in folder: tried, by creating a file there and removing it.
bool canCreateFilesIn(const QString &folder);

// The first of folders (empty ones passed over) where canCreateFilesIn holds; else the user's
// Documents, else the home folder.
QString firstWritableFolder(const QStringList &folders);

// The tests folder every teacher of the PC shares: the setting [Tests] Folder, which the Windows
// installer sets to %ProgramData%\erudan\tests. Empty when none is set.
QString sharedTestsFolder();

// Who keeps a last folder of their own.
enum class SavingProgram { Editor, Journal };

// Where program's dialogs start. The editor's: the shared tests folder, the folder it saved or
// opened a test in last, or Documents. The journal's (whose exports hold students' results and
// have no place in a folder every student reads): the folder it saved in last, or Documents.
QString saveDialogFolder(SavingProgram program);

// Keeps the folder of a file the program saved or opened, for its next dialog.
void rememberSaveFolder(SavingProgram program, const QString &filePath);

} // namespace Platform
