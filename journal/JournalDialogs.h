#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

class QPrintPreviewDialog;
class QPrinter;
class QWidget;

// The dialogs of the journal window, behind an interface so that tests answer them.
class JournalDialogs
{
public:
    virtual ~JournalDialogs() = default;
    Q_DISABLE_COPY_MOVE(JournalDialogs)

    // Empty when cancelled.
    virtual QString chooseFolder(const QString &start) = 0;
    virtual QString saveFile(const QString &title, const QString &filter, const QString &name) = 0;
    virtual bool confirm(const QString &text, const QString &title) = 0;
    virtual void tell(const QString &text, const QString &title) = 0;
    // The print preview, from which the teacher prints; paint draws the pages.
    virtual void printPreview(std::function<void(QPrinter *)> paint) = 0;
    // A line the user types, offered start; empty when cancelled. Dialogs that ask nothing take
    // start as it is.
    virtual QString askText(const QString &text, const QString &title, const QString &start)
    {
        Q_UNUSED(text)
        Q_UNUSED(title)
        return start;
    }

protected:
    JournalDialogs() = default;
};

// Qt's own dialogs, over the given window.
class QtJournalDialogs final : public JournalDialogs
{
public:
    explicit QtJournalDialogs(QWidget *parent = nullptr)
        : m_parent(parent)
    { }
    void setParent(QWidget *parent) { m_parent = parent; }

    QString chooseFolder(const QString &start) override;
    QString saveFile(const QString &title, const QString &filter, const QString &name) override;
    bool confirm(const QString &text, const QString &title) override;
    void tell(const QString &text, const QString &title) override;
    void printPreview(std::function<void(QPrinter *)> paint) override;
    QString askText(const QString &text, const QString &title, const QString &start) override;
    // The preview's toolbar ends with its print command, which a screen of 1024 pixels puts in
    // the toolbar's overflow: it goes first, named beside its icon, with the page setup.
    static void putPrintFirst(QPrintPreviewDialog &dialog);

private:
    QWidget *m_parent;
};
