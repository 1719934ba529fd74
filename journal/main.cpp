// erudan-journal [folder]: the teacher's view of the journal of the configured folder, or of
// the folder named. erudan-journal --prepare-folders GROUP CATALOGUE-FOLDER JOURNAL-FOLDER, run
// by an administrator, gives the shared folders their rights and opens no window.
#include "journal/JournalDialogs.h"
#include "journal/JournalFolder.h"
#include "journal/frmJournal.h"
#include "platform/FolderRights.h"
#include "platform/ToolMain.h"
#include "widgets/ProgramStart.h"

#include <QApplication>

#include <cstring>

namespace {

constexpr char program[] = "erudan-journal";
constexpr char help[]
    = "Использование:\n"
      "  erudan-journal [ПАПКА-ЖУРНАЛА]\n"
      "  erudan-journal --prepare-folders ГРУППА ПАПКА-СПИСКА ПАПКА-ЖУРНАЛА\n"
      "Второй вид запускает администратор: список тестов меняет группа учителей,\n"
      "остальные читают; в журнале каждый создаёт и дополняет свой файл и не\n"
      "меняет чужих.\n";
constexpr int CannotStatus = 2;

ToolOptions::Answer prepareFolders(const QStringList &arguments)
{
    const auto option = ToolOptions::common(arguments.value(1));
    if (option == ToolOptions::Common::Help || option == ToolOptions::Common::Version)
        return ToolOptions::answer(option, program, help);
    if (arguments.size() != 4)
        return ToolOptions::usage(
            program, QStringLiteral("--prepare-folders ждёт группу, папку списка и папку журнала"));
    const auto outcome = FolderRights::prepare(arguments[1], arguments[2], arguments[3]);
    ToolOptions::Answer answer;
    if (outcome.done) {
        answer.out = QStringLiteral("Права на папки «%1» и «%2» заданы для группы «%3»\n")
                         .arg(arguments[2], arguments[3], arguments[1])
                         .toUtf8();
    } else {
        answer.err = (QString::fromLatin1(program) + QStringLiteral(": ") + outcome.message
            + QStringLiteral("; права не заданы\n"))
                         .toUtf8();
        answer.status = CannotStatus;
    }
    return answer;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && std::strcmp(argv[1], "--prepare-folders") == 0)
        return ToolMain::run(
            argc, argv, program, [](const QStringList &arguments, const QList<QByteArray> &) {
                return prepareFolders(arguments);
            });

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("erudan"));
    startWindowedProgram();

    const QStringList args = QCoreApplication::arguments();
    QtJournalDialogs dialogs;
    frmJournal window(dialogs);
    dialogs.setParent(&window);
    window.openFolderWhenShown(args.size() > 1 ? args[1] : Journal::journalFolder());
    window.show();
    return app.exec();
}
