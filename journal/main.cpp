// erudan-journal [folder]: the teacher's view of the journal of the configured folder, or of
// the folder named. erudan-journal --prepare-folders GROUP CATALOGUE-FOLDER JOURNAL-FOLDER, run
// by an administrator, gives the shared folders their rights and opens no window.
// erudan-journal --hash-password reads the teacher's password of the exam mode from standard
// input and prints the value for the machine's [Exam] Password setting.
#include "journal/JournalDialogs.h"
#include "journal/JournalFolder.h"
#include "journal/frmJournal.h"
#include "platform/ExamPassword.h"
#include "platform/FolderRights.h"
#include "platform/SecretInput.h"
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
      "  erudan-journal --hash-password\n"
      "Второй вид запускает администратор: список тестов меняет группа учителей,\n"
      "остальные читают; в журнале каждый создаёт и дополняет свой файл и не\n"
      "меняет чужих.\n"
      "Третий читает пароль учителя со стандартного ввода и выводит значение\n"
      "для общей настройки [Exam] Password= режима контрольной.\n";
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

ToolOptions::Answer hashPassword(const QStringList &arguments)
{
    const auto option = ToolOptions::common(arguments.value(1));
    if (option == ToolOptions::Common::Help || option == ToolOptions::Common::Version)
        return ToolOptions::answer(option, program, help);
    if (arguments.size() != 1)
        return ToolOptions::usage(program, QStringLiteral("--hash-password не ждёт аргументов"));
    ToolOptions::Answer answer;
    auto refuse = [&answer](const QString &why) {
        answer.err = (QString::fromLatin1(program) + QStringLiteral(": ") + why
            + QStringLiteral("; значение не выведено\n"))
                         .toUtf8();
        answer.status = CannotStatus;
        return answer;
    };
    bool ok = false;
    const QString password = Platform::readSecretLine(QStringLiteral("Пароль учителя: "), &ok);
    if (!ok || password.isEmpty())
        return refuse(QStringLiteral("пароль не введён"));
    // Typed unseen, so typed twice.
    if (Platform::inputIsTerminal()
        && Platform::readSecretLine(QStringLiteral("Ещё раз: ")) != password)
        return refuse(QStringLiteral("пароли не совпадают"));
    answer.out = ExamPassword::hash(password).toUtf8() + '\n';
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

    if (argc > 1 && std::strcmp(argv[1], "--hash-password") == 0)
        return ToolMain::run(
            argc, argv, program, [](const QStringList &arguments, const QList<QByteArray> &) {
                return hashPassword(arguments);
            });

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
