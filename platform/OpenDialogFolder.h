#pragma once

#include <QString>

// Where the dialog of "Открыть тест..." starts. A program run from a folder of its own (a build,
// an unpacked copy) starts it in the program's folder, as ever. An installed program's folder is
// a system folder the user cannot write to (/usr/bin, Program Files), where no test lies: there
// the dialog starts in the folder of the test the user opened last, kept per user with
// QSettings ([OpenDialog] LastFolder), else in the sample tests' folder, else in the home folder.
namespace Platform {

struct OpenDialogPlaces
{
    QString programFolder;
    bool programFolderWritable = false;
    QString lastFolder; // empty when none is kept
    QString samplesFolder; // empty when there are no sample tests
    QString homeFolder;
};

// The choice itself, over what the caller found; a kept folder that no longer exists is passed
// over.
QString chooseOpenDialogFolder(const OpenDialogPlaces &places);

// The places of this program and user, and the folder chosen among them.
OpenDialogPlaces openDialogPlaces();
QString openDialogFolder();

// Keeps the folder of a test that was opened, for the next start of the dialog.
void rememberOpenedTest(const QString &testPath);

} // namespace Platform
