// Where the editor's and the journal's dialogs start: a folder where the user can really save,
// decided by trying; the shared tests folder first for the editor, then the last folder used,
// then Documents; every folder with the system's separators.
#include "platform/SaveFolder.h"
#include "support/TestMain.h"

#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

class SaveFolderTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void canCreateFilesIn_data();
    void canCreateFilesIn();
    void startFolder_data();
    void startFolder();

private:
    QString in(const QString &name) const { return name.isEmpty() ? name : m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void SaveFolderTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    for (const char *folder : { "shared", "last", "empty" })
        QVERIFY(QDir().mkpath(m_dir.filePath(QLatin1String(folder))));
    QFile file(m_dir.filePath(QStringLiteral("file")));
    QVERIFY(file.open(QIODevice::WriteOnly));
}

void SaveFolderTest::init()
{
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("erudan"),
        QStringLiteral("erudan"))
        .clear();
}

void SaveFolderTest::canCreateFilesIn_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("writable");
    QTest::newRow("a folder of the user's") << in(QStringLiteral("empty")) << true;
    QTest::newRow("missing") << in(QStringLiteral("gone")) << false;
    QTest::newRow("a file") << in(QStringLiteral("file")) << false;
    QTest::newRow("none") << QString() << false;
#ifdef Q_OS_UNIX
    // Where the flags say yes (to root, as to the read-only attribute on Windows) and no file
    // can be made all the same.
    QTest::newRow("/proc") << QStringLiteral("/proc") << false;
#endif
}

void SaveFolderTest::canCreateFilesIn()
{
    QFETCH(QString, folder);
    QFETCH(bool, writable);
    QCOMPARE(Platform::canCreateFilesIn(folder), writable);
    // The probe leaves nothing behind.
    QVERIFY(QDir(in(QStringLiteral("empty")))
                .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

void SaveFolderTest::startFolder_data()
{
    QTest::addColumn<QString>("shared"); // the setting [Tests] Folder
    QTest::addColumn<QString>("last"); // the folder saved in last
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("journal");
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString none = QFileInfo(documents).isDir() ? documents : QDir::homePath();
    QTest::newRow("shared tests folder, and a last one")
        << QStringLiteral("shared") << QStringLiteral("last") << QStringLiteral("shared")
        << QStringLiteral("last");
    QTest::newRow("no shared tests folder")
        << QString() << QStringLiteral("last") << QStringLiteral("last") << QStringLiteral("last");
    QTest::newRow("the shared one missing") << QStringLiteral("gone") << QStringLiteral("last")
                                            << QStringLiteral("last") << QStringLiteral("last");
    QTest::newRow("nothing: Documents") << QString() << QString() << none << none;
    QTest::newRow("the last one gone: Documents")
        << QString() << QStringLiteral("gone") << none << none;
}

void SaveFolderTest::startFolder()
{
    QFETCH(QString, shared);
    QFETCH(QString, last);
    QFETCH(QString, editor);
    QFETCH(QString, journal);
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("erudan"),
        QStringLiteral("erudan"));
    if (!shared.isEmpty())
        settings.setValue(QStringLiteral("Tests/Folder"), in(shared));
    settings.sync();
    if (!last.isEmpty()) {
        for (auto program : { Platform::SavingProgram::Editor, Platform::SavingProgram::Journal })
            Platform::rememberSaveFolder(program, in(last) + QStringLiteral("/урок.tst"));
    }
    auto expected = [this](const QString &name) {
        return QDir::toNativeSeparators(QDir::isAbsolutePath(name) ? name : in(name));
    };
    QCOMPARE(Platform::saveDialogFolder(Platform::SavingProgram::Editor), expected(editor));
    QCOMPARE(Platform::saveDialogFolder(Platform::SavingProgram::Journal), expected(journal));
}

ERUDAN_TEST_GUILESS_MAIN(SaveFolderTest)
#include "tst_savefolder.moc"
