#include "editor/EditorWindow.h"
#include "editor/QtEditorServices.h"
#include "platform/Platform.h"
#include "platform/SaveFolder.h"
#include "widgets/ProgramStart.h"
#include "widgets/QtDialogServices.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QStandardPaths>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("erudan-editor"));
    QApplication::setOrganizationName(QStringLiteral("erudan"));
    QApplication::setApplicationDisplayName(QStringLiteral("Редактор тестов"));
    // Before the command line is read, so that even its help is Russian.
    startWindowedProgram();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Редактор тестов Эрудана"));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("файл"), QStringLiteral("тест, который открыть"));
    const QCommandLineOption question(QStringLiteral("question"),
        QStringLiteral("вопрос теста (его номер в файле), который выбрать"), QStringLiteral("N"));
    parser.addOption(question);
    parser.process(app);

    QtDialogServices dialogs;
    QtEditorServices services;
    EditorWindow window(
        dialogs, services, QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
    // As large as it is designed, or maximised where a frame around that would not fit.
    window.fitToScreen();
    window.show();
    if (!window.offerLeftBehind() && !parser.positionalArguments().isEmpty()
        && window.openPath(parser.positionalArguments().first()) && parser.isSet(question)) {
        // The journal's «Разбор теста» opens a question by its number in the file.
        bool ok = false;
        const int number = parser.value(question).toInt(&ok);
        if (ok && number >= 1 && number <= window.test().questions.size())
            window.selectQuestion(number - 1);
    }
    // The open dialog starts in the current folder, which a shortcut sets to the program's own.
    Platform::setCurrentDirectory(Platform::saveDialogFolder(Platform::SavingProgram::Editor));
    return QApplication::exec();
}
