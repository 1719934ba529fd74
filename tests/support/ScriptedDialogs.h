#pragma once

#include "core/DialogServices.h"

#include <QList>
#include <QQueue>
#include <QString>

#include <functional>

// Dialog services for tests: every call is recorded, answers come from queues the test filled.
// An empty queue answers like a user who closes the box at once: Ok/Cancel (No for Yes/No),
// the empty text for input and file dialogs.
class ScriptedDialogs final : public DialogServices
{
public:
    enum class Kind { Message, Input, OpenFile, Password };
    struct Call
    {
        Kind kind;
        QString text; // message text, input prompt or file filter
        QString title;
        Icon icon = Icon::Warning;
        Buttons buttons = Buttons::Ok;
        QString defaultText;
    };

    Answer message(const QString &text, Icon icon, Buttons buttons, const QString &title) override;
    QString input(const QString &prompt, const QString &title,
        const QString &defaultText = QString()) override;
    QString openFile(const QString &filter) override;
    QString password(const QString &prompt, const QString &title) override;

    QQueue<Answer> answers;
    QQueue<QString> inputs;
    QQueue<QString> files;
    QQueue<QString> passwords;
    QList<Call> calls;
    // Runs inside a message call, after it was recorded (to act while a "modal box" is open).
    std::function<void(const Call &)> onMessage;

    QList<Call> messages() const;
    QList<Call> passwordCalls() const;
    void clear();
};
