// Qt's own texts in Russian: the message-box buttons, the file dialog, the input box and the
// text boxes' context menu come from Qt's translation, installed at start-up; without the file
// the program starts all the same, in the toolkit's English texts.
#include "app/Startup.h"
#include "support/TestMain.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

QString buttonText(QMessageBox::StandardButton which)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Т"), QStringLiteral("Т"), which);
    return box.button(which)->text();
}

QStringList contextMenuTexts()
{
    QLineEdit edit;
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (const QAction *a : menu->actions())
        if (!a->isSeparator())
            texts << a->text().section(QLatin1Char('\t'), 0, 0);
    return texts;
}

} // namespace

class ToolkitTextsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // In this order: the first runs before any translation is installed in the process.
    void startsWithoutTheFile();
    void russianOnceInstalled_data();
    void russianOnceInstalled();

private:
    QTemporaryDir m_config;
};

void ToolkitTextsTest::initTestCase()
{
    // A file dialog keeps its history in Qt's settings: those of this test, not the user's.
    QVERIFY(m_config.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
}

void ToolkitTextsTest::startsWithoutTheFile()
{
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    QVERIFY(!installToolkitTranslation(empty.path()));
    // Goes on as the toolkit is: English texts, and the boxes work.
    QCOMPARE(buttonText(QMessageBox::Yes), QStringLiteral("&Yes"));
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QCOMPARE(dialog.labelText(QFileDialog::Accept), QStringLiteral("&Open"));
}

void ToolkitTextsTest::russianOnceInstalled_data()
{
    QVERIFY2(QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath)
                 + QStringLiteral("/qtbase_ru.qm")),
        "qtbase_ru.qm is missing: install qt6-translations-l10n");
    QVERIFY(installToolkitTranslation());
    QCOMPARE(QLocale().language(), QLocale::Russian);

    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("expected");
    QTest::newRow("message box Yes") << buttonText(QMessageBox::Yes) << QStringLiteral("&Да");
    QTest::newRow("message box No") << buttonText(QMessageBox::No) << QStringLiteral("&Нет");
    QTest::newRow("message box Cancel")
        << buttonText(QMessageBox::Cancel) << QStringLiteral("Отмена");

    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    QTest::newRow("file dialog title") << dialog.windowTitle() << QStringLiteral("Открыть");
    QTest::newRow("file dialog Open")
        << dialog.labelText(QFileDialog::Accept) << QStringLiteral("&Открыть");
    QTest::newRow("file dialog name")
        << dialog.labelText(QFileDialog::FileName) << QStringLiteral("&Имя файла:");

    QInputDialog input;
    QTest::newRow("input box Cancel") << input.cancelButtonText() << QStringLiteral("Отмена");

    const QStringList menu = contextMenuTexts();
    QVERIFY(menu.size() >= 2);
    QTest::newRow("context menu first") << menu.first() << QStringLiteral("&Отменить действие");
}

void ToolkitTextsTest::russianOnceInstalled()
{
    QFETCH(QString, shown);
    QFETCH(QString, expected);
    QCOMPARE(shown, expected);
}

ERUDAN_TEST_MAIN(ToolkitTextsTest)
#include "tst_toolkit_texts.moc"
