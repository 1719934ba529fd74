/*
 * Stands in for the user at dialog boxes: a call is first written to the record, then answered
 * from the front of its queue, or with a default when that queue is empty.
 */
#include "support/ScriptedDialogs.h"

DialogServices::Answer ScriptedDialogs::message(
    const QString &text, Icon icon, Buttons buttons, const QString &title)
{
    calls.append({ Kind::Message, text, title, icon, buttons, QString() });
    // Runs before the queue is looked at, so the hook can still enqueue the answer to this very
    // box.
    if (onMessage)
        onMessage(calls.last());
    if (!answers.isEmpty())
        return answers.dequeue();
    switch (buttons) {
    case Buttons::Ok:
        return Answer::Ok;
    case Buttons::YesNo:
        return Answer::No;
    case Buttons::YesNoCancel:
        return Answer::Cancel;
    }
    return Answer::Ok;
}

QString ScriptedDialogs::input(
    const QString &prompt, const QString &title, const QString &defaultText)
{
    // Icon and buttons mean nothing for an input call; they only fill the record.
    calls.append({ Kind::Input, prompt, title, Icon::Warning, Buttons::Ok, defaultText });
    return inputs.isEmpty() ? QString() : inputs.dequeue();
}

QString ScriptedDialogs::openFile(const QString &filter)
{
    calls.append({ Kind::OpenFile, filter, QString(), Icon::Warning, Buttons::Ok, QString() });
    return files.isEmpty() ? QString() : files.dequeue();
}

QList<ScriptedDialogs::Call> ScriptedDialogs::messages() const
{
    QList<Call> out;
    for (const Call &c : calls)
        if (c.kind == Kind::Message)
            out.append(c);
    return out;
}

void ScriptedDialogs::clear()
{
    // The onMessage hook stays set.
    answers.clear();
    inputs.clear();
    files.clear();
    calls.clear();
}
