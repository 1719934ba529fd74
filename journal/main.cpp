// erudan-journal [folder]: the teacher's view of the journal of the configured folder, or of
// the folder named. erudan-journal --prepare-folders GROUP CATALOGUE-FOLDER JOURNAL-FOLDER, run
// by an administrator, gives the shared folders their rights and opens no window; nor do
// --analysis and --export (JournalCommands), for scripts.
// erudan-journal --hash-password reads the teacher's password of the exam mode from standard
// input and prints the value for the machine's [Exam] Password setting.
#include "journal/JournalCommands.h"
#include "journal/JournalDialogs.h"
#include "journal/JournalFolder.h"
#include "journal/SheetPrint.h"
#include "journal/frmJournal.h"
#include "platform/ExamPassword.h"
#include "platform/FolderRights.h"
#include "platform/SecretInput.h"
#include "platform/ToolMain.h"
#include "widgets/ProgramStart.h"

#include <QApplication>
#include <QGuiApplication>

#include <cstring>

namespace {

constexpr char program[] = "erudan-journal";
// The second and third forms are the administrator's; the commands for scripts follow.
QByteArray help()
{
    return QByteArrayLiteral(
               "Использование:\n"
               "  erudan-journal [ПАПКА-ЖУРНАЛА]\n"
               "  erudan-journal --prepare-folders ГРУППА ПАПКА-СПИСКА ПАПКА-ЖУРНАЛА\n"
               "  erudan-journal --hash-password\n")
        + JournalCommands::help().toUtf8()
        + QByteArrayLiteral(
            "--prepare-folders запускает администратор: список тестов меняет группа\n"
            "учителей, остальные читают; в журнале каждый создаёт и дополняет свой\n"
            "файл и не меняет чужих.\n"
            "--hash-password читает пароль учителя со стандартного ввода и выводит\n"
            "значение для общей настройки [Exam] Password= режима контрольной.\n");
}
constexpr int CannotStatus = 2;

ToolOptions::Answer prepareFolders(const QStringList &arguments)
{
    const auto option = ToolOptions::common(arguments.value(1));
    if (option == ToolOptions::Common::Help || option == ToolOptions::Common::Version)
        return ToolOptions::answer(option, program, help().constData());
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
        return ToolOptions::answer(option, program, help().constData());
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
    if (argc == 2
        && ToolOptions::common(QString::fromLocal8Bit(argv[1])) != ToolOptions::Common::None)
        return ToolMain::run(
            argc, argv, program, [](const QStringList &arguments, const QList<QByteArray> &) {
                const auto option = ToolOptions::common(arguments.value(0));
                if (option == ToolOptions::Common::Json)
                    return ToolOptions::usage(
                        program, QStringLiteral("--json — только с --analysis"));
                return ToolOptions::answer(option, program, help().constData());
            });
    if (argc > 1 && std::strcmp(argv[1], "--analysis") == 0)
        return ToolMain::run(
            argc, argv, program, [](const QStringList &arguments, const QList<QByteArray> &) {
                return JournalCommands::analysis(arguments, help());
            });
    if (argc > 1 && std::strcmp(argv[1], "--export") == 0) {
        // The PDF is drawn: a GUI application, yet no window and no display needed.
#ifndef Q_OS_WIN
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
        return ToolMain::run<QGuiApplication>(
            argc, argv, program, [](const QStringList &arguments, const QList<QByteArray> &) {
                return JournalCommands::exportRecords(arguments, &SheetPrint::savePdf, help());
            });
    }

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
