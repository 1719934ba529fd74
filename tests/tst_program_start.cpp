// The start-up every windowed program shares: after it, the dialogs the editor and the journal
// raise through Qt speak Russian, the locale is Russian and the windows carry the icon. Each
// case starts from the toolkit as it is before any start-up (English), so that it shows what the
// start-up itself does.
#include "editor/QtEditorServices.h"
#include "journal/JournalDialogs.h"
#include "support/TestMain.h"
#include "widgets/ProgramStart.h"
#include "widgets/QtDialogServices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

namespace {

enum class Dialog { EditorQuestion, EditorSave, JournalConfirm, JournalFolder };

// The buttons' texts of the dialog `open` raises (in no particular order: the platform's
// button order), which is then cancelled: the timer's ticks run
// inside the dialog's own event loop.
QStringList buttonsOfDialog(const std::function<void()> &open)
{
    QStringList texts;
    QTimer answer;
    answer.setInterval(0);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        answer.stop();
        for (const QDialogButtonBox *box : dialog->findChildren<QDialogButtonBox *>())
            for (const QAbstractButton *b : box->buttons())
                texts << b->text();
        if (auto *files = qobject_cast<QFileDialog *>(dialog))
            texts << files->labelText(QFileDialog::FileName);
        dialog->close();
    });
    answer.start();
    open();
    texts.sort();
    return texts;
}

QStringList buttonsOf(Dialog which)
{
    QtDialogServices dialogs;
    QtEditorServices editor;
    QtJournalDialogs journal;
    switch (which) {
    case Dialog::EditorQuestion:
        return buttonsOfDialog([&] {
            dialogs.message(QStringLiteral("Сохранить?"), DialogServices::Icon::Warning,
                DialogServices::Buttons::YesNoCancel, QStringLiteral("Редактор тестов"));
        });
    case Dialog::EditorSave:
        return buttonsOfDialog(
            [&] { editor.saveFile(QStringLiteral("Тесты|*.tst|"), QStringLiteral("тест.tst")); });
    case Dialog::JournalConfirm:
        return buttonsOfDialog(
            [&] { journal.confirm(QStringLiteral("Удалить?"), QStringLiteral("Журнал")); });
    case Dialog::JournalFolder:
        return buttonsOfDialog([&] { journal.chooseFolder(QDir::homePath()); });
    }
    return {};
}

// The toolkit as a program finds it before its start-up.
void forgetStartUp()
{
    qDeleteAll(qApp->findChildren<QTranslator *>(QString(), Qt::FindDirectChildrenOnly));
    QLocale::setDefault(QLocale::c());
    QApplication::setWindowIcon(QIcon());
}

} // namespace

Q_DECLARE_METATYPE(Dialog)

class ProgramStartTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dialogsSpeakRussian_data();
    void dialogsSpeakRussian();
};

void ProgramStartTest::dialogsSpeakRussian_data()
{
    QTest::addColumn<Dialog>("dialog");
    QTest::addColumn<QStringList>("english");
    QTest::addColumn<QStringList>("russian");
    QTest::newRow("editor: question")
        << Dialog::EditorQuestion << QStringList { "&Yes", "&No", "Cancel" }
        << QStringList { "&Да", "&Нет", "Отмена" };
    QTest::newRow("editor: save dialog")
        << Dialog::EditorSave << QStringList { "&Save", "Cancel", "File &name:" }
        << QStringList { "&Сохранить", "Отмена", "&Имя файла:" };
    QTest::newRow("journal: confirmation")
        << Dialog::JournalConfirm << QStringList { "&Yes", "&No" } << QStringList { "&Да", "&Нет" };
    QTest::newRow("journal: folder dialog")
        << Dialog::JournalFolder << QStringList { "&Choose", "Cancel", "Directory:" }
        << QStringList { "&Выбрать", "Отмена", "Каталог:" };
}

void ProgramStartTest::dialogsSpeakRussian()
{
    QFETCH(Dialog, dialog);
    QFETCH(QStringList, english);
    QFETCH(QStringList, russian);
    english.sort();
    russian.sort();
    forgetStartUp();
    QCOMPARE(buttonsOf(dialog), english);

    startWindowedProgram();
    QCOMPARE(buttonsOf(dialog), russian);
    QCOMPARE(QLocale().language(), QLocale::Russian);
    QVERIFY(!QApplication::windowIcon().isNull());
}

ERUDAN_TEST_MAIN(ProgramStartTest)
#include "tst_program_start.moc"
