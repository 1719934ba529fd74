// The editor's copies of the test being edited, when they cannot be made: the preview says so
// and shows nothing, the live check never shows the findings of an earlier copy, and the copy of
// unsaved work cut short (a full disk) does not replace the one before it.
#include "editor/Autosave.h"
#include "editor/LiveCheck.h"
#include "editor/PreviewWindow.h"
#include "runner/EditableTest.h"
#include "support/Fixtures.h"
#include "support/FullDisk.h"
#include "support/ScriptedDialogs.h"
#include "support/TestMain.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

namespace {

EditableTest oneQuestion(const QString &picture)
{
    EditableTest test = EditableTest::blank();
    test.title = QStringLiteral("Рисунки");
    EditableQuestion q = EditableQuestion::blank();
    q.text() = QStringLiteral("Что на рисунке?");
    q.texts[1] = QStringLiteral("круг");
    q.texts[2] = QStringLiteral("квадрат");
    q.setPicture(picture, 1200, 1600);
    test.questions << q;
    return test;
}

#ifdef Q_OS_UNIX
bool hasCode(const FileReport &report, const QString &code)
{
    for (const Finding &f : report.findings) {
        if (f.code == code)
            return true;
    }
    return false;
}

QStringList codesOf(const FileReport &report)
{
    QStringList codes;
    for (const Finding &f : report.findings)
        codes.append(f.code);
    return codes;
}
#endif

} // namespace

class EditorCopiesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void previewOfAPictureThatCannotBeCopiedIsNotShown();
    void previewCopiesAPictureInAFolderOfItsOwn();
    void liveCheckShowsNoFindingsOfAnEarlierVersion();
    void autosaveCutShortKeepsTheCopyBefore();
};

void EditorCopiesTest::previewOfAPictureThatCannotBeCopiedIsNotShown()
{
    QTemporaryDir dir;
    const QString gone = dir.filePath(QStringLiteral("удалён.png"));
    ScriptedDialogs dialogs;
    PreviewWindow preview(dialogs);
    QString message;
    QVERIFY(!preview.open(oneQuestion(QStringLiteral("рис.png")),
        { { QStringLiteral("рис.png"), gone } }, PreviewWindow::Order::AsInFile, &message));
    QCOMPARE(message,
        QStringLiteral("Не удалось скопировать рисунок «%1» для проверки теста.")
            .arg(QDir::toNativeSeparators(gone)));
    QVERIFY(!preview.testWindow());
}

// An imported test keeps its pictures in a folder named after it.
void EditorCopiesTest::previewCopiesAPictureInAFolderOfItsOwn()
{
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("рис.png"));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(picture, "PNG"));
    const QString name = QStringLiteral("Импорт/рис.png");
    ScriptedDialogs dialogs;
    PreviewWindow preview(dialogs);
    QString message;
    QVERIFY2(preview.open(oneQuestion(name), { { name, picture } }, PreviewWindow::Order::AsInFile,
                 &message),
        qPrintable(message));
    QVERIFY(preview.testWindow());
}

// The first version has a picture that is nowhere; the second has none. Each version is checked
// in memory, so with no room to write anything (a full disk) the second is checked as it is with
// room, and the finding of the first is never shown for it.
void EditorCopiesTest::liveCheckShowsNoFindingsOfAnEarlierVersion()
{
#ifndef Q_OS_UNIX
    QSKIP("the file size is limited with setrlimit");
#else
    LiveCheck check;
    QVERIFY(hasCode(check.check(oneQuestion(QStringLiteral("нет.png")), {}),
        QStringLiteral("picture-missing")));
    FileReport report;
    {
        FullDisk::FileSizeLimit limit;
        report = check.check(oneQuestion(QString()), {});
    }
    QVERIFY(!hasCode(report, QStringLiteral("picture-missing")));
    QCOMPARE(codesOf(report), codesOf(check.check(oneQuestion(QString()), {})));
#endif
}

void EditorCopiesTest::autosaveCutShortKeepsTheCopyBefore()
{
#ifndef Q_OS_UNIX
    QSKIP("the file size is limited with setrlimit");
#else
    QTemporaryDir data;
    QTemporaryDir tests;
    const QString testPath = tests.filePath(QStringLiteral("рисунки.tst"));
    Autosave autosave(data.path());
    QVERIFY(autosave.write(oneQuestion(QString()), testPath, {}));
    const QString copy = autosave.copyPath();
    QCOMPARE(copy, testPath + QStringLiteral(".autosave"));
    const QByteArray before = Fixtures::readAll(copy);
    bool written = true;
    {
        FullDisk::FileSizeLimit limit;
        written = autosave.write(oneQuestion(QStringLiteral("рис.png")), testPath, {});
    }
    QVERIFY(!written);
    QCOMPARE(autosave.copyPath(), copy);
    QCOMPARE(Fixtures::readAll(copy), before);
#endif
}

ERUDAN_TEST_MAIN(EditorCopiesTest)
#include "tst_editor_copies.moc"
