#include "widgets/QtDialogServices.h"

#include "core/Twips.h"
#include "platform/Platform.h"
#include "widgets/CaptionStrip.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStandardPaths>

namespace {

// The open dialog's size, in twips.
constexpr double OpenDialogWidth = 12000;
constexpr double OpenDialogHeight = 7200;
// The side bar's width, in twips: room for "Примеры тестов" and "Домашняя папка".
constexpr double SidebarWidth = 2400;

// The longest last part of a path that Qt's dialog takes (the systems' usual NAME_MAX).
constexpr qsizetype MaxNameLength = 255;

// Qt greys out "Открыть" for a typed name whose last part is longer than the system allows,
// and would refuse it without a word. Like any name that names no file, it goes back to the
// program instead, which says that the file does not exist.
class OverlongNameAccepted final : public QObject
{
public:
    OverlongNameAccepted(QFileDialog &dialog, QLineEdit *edit, QPushButton *open)
        : QObject(open)
        , m_edit(edit)
        , m_open(open)
    {
        open->installEventFilter(this);
        // After the dialog's own handler, which greys the button out.
        connect(edit, &QLineEdit::textChanged, this, [this] { enableForOverlong(); });
        // Enter in the name field goes to QFileDialog::accept itself, the button through it.
        auto acceptOverlong = [this, &dialog] {
            if (overlong() && dialog.isVisible())
                dialog.QDialog::accept(); // past the refusal in QFileDialog::accept
        };
        connect(open, &QPushButton::clicked, &dialog, acceptOverlong);
        connect(edit, &QLineEdit::returnPressed, &dialog, acceptOverlong);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_open && event->type() == QEvent::EnabledChange)
            enableForOverlong();
        return QObject::eventFilter(watched, event);
    }

private:
    void enableForOverlong()
    {
        if (!m_open->isEnabled() && overlong())
            m_open->setEnabled(true);
    }
    bool overlong() const { return QFileInfo(m_edit->text()).fileName().size() > MaxNameLength; }

    QLineEdit *m_edit;
    QPushButton *m_open;
};

void acceptOverlongNames(QFileDialog &dialog)
{
    auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    auto *buttons = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    QPushButton *open = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
    if (edit && open)
        new OverlongNameAccepted(dialog, edit, open);
}

QWidget *dialogParent()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

// QMessageBox makes No the escape button of a Yes/No box when it is given none. A Yes/No question
// is answered by one of its two buttons only: Escape and the close button do nothing.
class MessageBox final : public QMessageBox
{
    Q_OBJECT
public:
    using QMessageBox::QMessageBox;
    void setTwoButtonsOnly(bool on) { m_twoButtonsOnly = on; }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (m_twoButtonsOnly && event->matches(QKeySequence::Cancel))
            return;
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent *event) override
    {
        if (m_twoButtonsOnly) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }

private:
    bool m_twoButtonsOnly = false;
};

// The type column's "Folder" and "Drive" come from QAbstractFileIconProvider::type(), for which
// Qt's Russian translation (qtbase_ru.qm of Qt 6.4) has no text, so they stay English; the types
// of files come from the MIME database, which speaks the program's language.
class RussianFileTypes final : public QFileIconProvider
{
public:
    QString type(const QFileInfo &info) const override
    {
        if (info.isRoot())
            return QStringLiteral("Диск");
        if (info.isDir())
            return QStringLiteral("Папка");
        return QFileIconProvider::type(info);
    }
};

// The side bar names a place after its folder ("examples", "root"); ours get their Russian
// names, again whenever the dialog refreshes a place.
void nameSidebarPlaces(QFileDialog &dialog)
{
    auto *sidebar = dialog.findChild<QListView *>(QStringLiteral("sidebar"));
    QAbstractItemModel *model = sidebar ? sidebar->model() : nullptr;
    if (model == nullptr)
        return;
    auto rename = [model] {
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            // The place's address is kept in the role after Qt::UserRole.
            const QString name
                = QtDialogServices::placeName(model->data(index, Qt::UserRole + 1).toUrl());
            if (!name.isEmpty() && model->data(index, Qt::DisplayRole).toString() != name)
                model->setData(index, name, Qt::DisplayRole);
        }
    };
    rename();
    QObject::connect(model, &QAbstractItemModel::dataChanged, &dialog, rename);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, &dialog, rename);
}

} // namespace

DialogServices::Answer QtDialogServices::message(
    const QString &text, Icon icon, Buttons buttons, const QString &title)
{
    MessageBox box(icon == Icon::Warning ? QMessageBox::Warning
            : icon == Icon::Information  ? QMessageBox::Information
                                         : QMessageBox::Critical,
        title, text, QMessageBox::NoButton, dialogParent());
    box.setWindowModality(Qt::ApplicationModal);
    CaptionStrip::addTo(&box); // the title, where no title bar shows it
    // Messages name subjects, titles and paths that anyone may have written: a title of nested
    // <table> tags laid out as rich text kept the box from appearing for a minute.
    box.setTextFormat(Qt::PlainText);
    switch (buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setTwoButtonsOnly(true);
        break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    }
    const int chosen = box.exec();
    switch (chosen) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    default:
        return buttons == Buttons::YesNoCancel ? Answer::Cancel : Answer::Ok;
    }
}

QString QtDialogServices::input(
    const QString &prompt, const QString &title, const QString &defaultText)
{
    bool ok = false;
    const QString text
        = QInputDialog::getText(dialogParent(), title, prompt, QLineEdit::Normal, defaultText, &ok);
    return ok ? text : QString();
}

QString QtDialogServices::password(const QString &prompt, const QString &title)
{
    QInputDialog dialog(dialogParent());
    dialog.setObjectName(QStringLiteral("dlgPassword"));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextEchoMode(QLineEdit::Password);
    // Not to be remembered or offered by an input method.
    dialog.setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

QString QtDialogServices::openFile(const QString &filter)
{
    QFileDialog dialog(dialogParent());
    prepareOpenDialog(dialog, filter);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList chosen = dialog.selectedFiles();
    // Qt's dialog answers with '/'; a Windows user reads and the records keep paths with '\\'.
    return chosen.isEmpty() ? QString() : QDir::toNativeSeparators(chosen.first());
}

void QtDialogServices::prepareOpenDialog(QFileDialog &dialog, const QString &filter)
{
    // A desktop's own dialog may refuse a name that does not exist, and has no side bar to set.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setNameFilter(toQtFilter(filter));
    dialog.setDirectory(QDir::currentPath());
    dialog.selectFile(QString());
    preparePlaces(dialog);
    acceptOverlongNames(dialog);
    // Wide enough for the names, sizes and dates of a folder of tests, within the screen.
    QSize size(Twips::toPixels(OpenDialogWidth, dialog.logicalDpiX()),
        Twips::toPixels(OpenDialogHeight, dialog.logicalDpiY()));
    if (const QScreen *screen = dialog.screen())
        size = size.boundedTo(screen->availableSize());
    dialog.resize(size);
    if (auto *splitter = dialog.findChild<QSplitter *>(QStringLiteral("splitter"))) {
        const int side = Twips::toPixels(SidebarWidth, dialog.logicalDpiX());
        splitter->setSizes({ side, qMax(side, size.width() - side) });
    }
}

void QtDialogServices::preparePlaces(QFileDialog &dialog)
{
    static RussianFileTypes fileTypes;
    dialog.setIconProvider(&fileTypes);
    dialog.setSidebarUrls(sidebarPlaces(dialog.sidebarUrls()));
    nameSidebarPlaces(dialog);
}

QList<QUrl> QtDialogServices::sidebarPlaces(const QList<QUrl> &ownPlaces)
{
    QList<QUrl> places;
    auto add = [&places](const QUrl &url) {
        // "file:" alone is the dialog's list of drives and stays.
        if (url.isLocalFile() && !url.path().isEmpty() && !QFileInfo(url.toLocalFile()).isDir())
            return;
        if (!places.contains(url))
            places.append(url);
    };
    const QString samples = Platform::sampleTestsDirectory();
    if (!samples.isEmpty())
        add(QUrl::fromLocalFile(samples));
    add(QUrl::fromLocalFile(QDir::homePath()));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty())
        add(QUrl::fromLocalFile(documents));
    for (const QUrl &url : ownPlaces)
        add(url);
    return places;
}

QString QtDialogServices::placeName(const QUrl &place)
{
    if (!place.isLocalFile() || place.path().isEmpty())
        return QString();
    const QString path = QDir(place.toLocalFile()).canonicalPath();
    const QString samples = Platform::sampleTestsDirectory();
    if (!samples.isEmpty() && path == QDir(samples).canonicalPath())
        return QStringLiteral("Примеры тестов");
    if (path == QDir(QDir::homePath()).canonicalPath())
        return QStringLiteral("Домашняя папка");
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && path == QDir(documents).canonicalPath())
        return QStringLiteral("Документы");
    return QString();
}

QString QtDialogServices::toQtFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString &description = parts.at(i);
        const QString &pattern = parts.at(i + 1);
        if (description.isEmpty() && pattern.isEmpty())
            continue;
        QString pat = pattern;
        pat.replace(QLatin1Char(';'), QLatin1Char(' '));
        entries << (description.contains(QLatin1Char('('))
                ? description.left(description.indexOf(QLatin1Char('('))).trimmed()
                    + QStringLiteral(" (") + pat + QLatin1Char(')')
                : description + QStringLiteral(" (") + pat + QLatin1Char(')'));
    }
    return entries.join(QStringLiteral(";;"));
}

#include "QtDialogServices.moc"
