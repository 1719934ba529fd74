#pragma once

#include "journal/JournalDialogs.h"

// The journal window's dialogs, all cancelled at once: for looking at the window and timing it.
class JournalNoDialogs final : public JournalDialogs
{
public:
    QString chooseFolder(const QString &) override { return {}; }
    QString saveFile(const QString &, const QString &, const QString &) override { return {}; }
    bool confirm(const QString &, const QString &) override { return false; }
    void tell(const QString &, const QString &) override { }
    void printPreview(std::function<void(QPrinter *)>) override { }
};
