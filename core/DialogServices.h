#pragma once

#include <QString>

// The dialogs every window talks to the user through: message box, input box and the
// file-open dialog. The program uses the Qt implementation (widgets/QtDialogServices); tests use a
// scripted one that records each call and answers from a queue, so nothing blocks on a box.
class DialogServices
{
public:
    enum class Icon { Warning, Error, Information };
    enum class Buttons { Ok, YesNo, YesNoCancel };
    enum class Answer { Ok, Yes, No, Cancel };

    virtual ~DialogServices() = default;
    Q_DISABLE_COPY_MOVE(DialogServices)

    // Application-modal; long texts wrap. With YesNoCancel, Escape and the close box give Cancel;
    // YesNo offers no way out but its two buttons.
    virtual Answer message(const QString &text, Icon icon, Buttons buttons, const QString &title)
        = 0;

    // The entered text; cancelling gives the empty text.
    virtual QString input(
        const QString &prompt, const QString &title, const QString &defaultText = QString())
        = 0;

    // filter in the "description|pattern|" form ("Файлы тестов (*.tst)|*.tst|"); the dialog opens
    // in the process's current directory with no file name. Cancelling gives the empty text.
    virtual QString openFile(const QString &filter) = 0;

    // A password, typed without being shown; cancelling gives the empty text. Services that
    // cannot ask for one give the empty text, as a cancel: no step that needs it goes ahead.
    virtual QString password(const QString &prompt, const QString &title)
    {
        Q_UNUSED(prompt)
        Q_UNUSED(title)
        return QString();
    }

protected:
    DialogServices() = default;
};

// The filter every open command passes to the file-open dialog.
inline QString testFileFilter()
{
    return QStringLiteral("Файлы тестов (*.tst)|*.tst|");
}
