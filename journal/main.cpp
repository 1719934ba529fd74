// erudan-journal [folder]: the teacher's view of the journal of the configured folder, or of
// the folder named.
#include "journal/JournalDialogs.h"
#include "journal/JournalFolder.h"
#include "journal/frmJournal.h"
#include "widgets/ProgramStart.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("erudan"));
    startWindowedProgram();

    const QStringList args = QCoreApplication::arguments();
    QtJournalDialogs dialogs;
    frmJournal window(dialogs);
    dialogs.setParent(&window);
    window.openFolder(args.size() > 1 ? args[1] : Journal::journalFolder());
    window.show();
    return app.exec();
}
