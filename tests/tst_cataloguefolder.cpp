// The setting that names the catalogue's folder: a machine-wide file an administrator writes,
// a user's own file that overrides it, and the per-user folder when neither names a folder
// that can be used. main() points XDG_CONFIG_DIRS, XDG_CONFIG_HOME and XDG_DATA_HOME at
// the scratch folders "etc-xdg", "config" and "data" before anything reads them.
#include "catalogue/CatalogueModel.h"
#include "catalogue/ListFile.h"
#include "core/GlobalModul.h"
#include "platform/CatalogueFolder.h"
#include "platform/Platform.h"
#include "support/Fixtures.h"
#include "support/ScriptedDialogs.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

QString systemConfig()
{
    return Scratch::path(QStringLiteral("etc-xdg/erudan/erudan.conf"));
}

QString userConfig()
{
    return Scratch::path(QStringLiteral("config/erudan/erudan.conf"));
}

QString defaultFolder()
{
    return Scratch::path(QStringLiteral("data/erudan"));
}

// Writes one settings file, or removes it for "-"; "?" writes one without the key. Each file
// written gets a time of its own: QSettings reads a file again only when its size or time changed.
void writeConfig(const QString &path, const QString &folder)
{
    static int written = 0;
    QFile::remove(path);
    if (folder == QLatin1String("-"))
        return;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[General]\nOther=1\n");
    if (folder != QLatin1String("?"))
        f.write("\n[Catalogue]\nFolder=" + folder.toUtf8() + "\n");
    QVERIFY(f.flush());
    QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-1000 + ++written),
        QFileDevice::FileModificationTime));
}

} // namespace

class CatalogueFolderTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void folderFromTheSettings_data();
    void folderFromTheSettings();
    void foundFolderKeepsItsList();
    void relativeBaseFoldersAreDropped();
    void cleanupTestCase();
};

void CatalogueFolderTest::init()
{
    for (const char *name : { "share", "other", "data", "Тесты, 5 класс" })
        QDir(Scratch::path(QLatin1String(name))).removeRecursively();
    QVERIFY(QDir().mkpath(Scratch::path(QStringLiteral("share"))));
    QVERIFY(QDir().mkpath(Scratch::path(QStringLiteral("other"))));
    QVERIFY(QDir().mkpath(Scratch::path(QStringLiteral("Тесты, 5 класс"))));
}

void CatalogueFolderTest::folderFromTheSettings_data()
{
    QTest::addColumn<QString>("machine"); // the value in each file; "-": no file, "?": no key
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("used"); // the folder of spisok.dat; "": the per-user default
    QTest::addColumn<QString>("unusable"); // named in the one message; "": no message
    QTest::addColumn<QString>("fix"); // what the message says to do, beside the folder used

    const QString share = Scratch::path(QStringLiteral("share"));
    const QString other = Scratch::path(QStringLiteral("other"));
    const QString absent = Scratch::path(QStringLiteral("share-not-mounted"));
    const QString plain = Scratch::path(QStringLiteral("plain-file"));
    Fixtures::writeFile(Scratch::dir(), QStringLiteral("plain-file"), "x");

    QTest::newRow("no settings") << "-"
                                 << "-" << QString() << QString() << QString();
    QTest::newRow("machine-wide folder") << share << "-" << share << QString() << QString();
    QTest::newRow("machine-wide folder with blanks around")
        << QStringLiteral("  ") + share + QStringLiteral(" ") << "-" << share << QString()
        << QString();
    QTest::newRow("user's folder overrides") << share << other << other << QString() << QString();
    QTest::newRow("user's empty value overrides")
        << share << QString() << QString() << QString() << QString();
    QTest::newRow("user file without the key") << share << "?" << share << QString() << QString();
    QTest::newRow("machine-wide folder missing")
        << absent << "-" << QString() << absent << QString();
    QTest::newRow("machine-wide folder is a file")
        << plain << "-" << QString() << plain << QString();
    QTest::newRow("user's folder missing, machine-wide one there")
        << share << absent << QString() << absent << QString();
    // Values QSettings does not read as one text, and a path that depends on the current
    // folder: each warned of, naming the fix, and the default folder taken.
    const QString quotes = QStringLiteral("заключите путь в двойные кавычки");
    const QString comma = Scratch::path(QStringLiteral("Тесты, 5 класс"));
    QTest::newRow("unquoted comma") << comma << "-" << QString() << comma << quotes;
    QTest::newRow("quoted comma") << QLatin1Char('"') + comma + QLatin1Char('"') << "-" << comma
                                  << QString() << QString();
    QTest::newRow("a rectangle") << QStringLiteral("@Rect(1 2 3 4)") << "-" << QString()
                                 << QStringLiteral("'@QRect'") << quotes;
    QTest::newRow("a number") << QStringLiteral("@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)") << "-"
                              << QString() << QStringLiteral("'5'") << quotes;
    QTest::newRow("relative path")
        << QStringLiteral("share") << "-" << QString() << QStringLiteral("share")
        << QStringLiteral("укажите полный путь");
#ifdef Q_OS_UNIX
    // Root reads every folder.
    if (geteuid() != 0) {
        const QString locked = Scratch::path(QStringLiteral("locked"));
        QDir().mkpath(locked);
        QFile::setPermissions(locked, QFile::WriteOwner);
        QTest::newRow("machine-wide folder that cannot be read")
            << locked << "-" << QString() << locked << QString();
    }
#endif
}

void CatalogueFolderTest::folderFromTheSettings()
{
    QFETCH(QString, machine);
    QFETCH(QString, user);
    QFETCH(QString, used);
    QFETCH(QString, unusable);
    QFETCH(QString, fix);
    writeConfig(systemConfig(), machine);
    writeConfig(userConfig(), user);
    const QString folder = used.isEmpty() ? defaultFolder() : used;

    GlobalModul state;
    ScriptedDialogs dialogs;
    CatalogueModel model;
    ListFile list(model, state, dialogs);
    QVERIFY(list.LoadSpisok());

    QCOMPARE(state.ListFilePath, folder + QStringLiteral("/spisok.dat"));
    // First start there: the default list was written and read back, still with one message.
    QCOMPARE(model.SubjectNames.mid(1), QStringList { ListFile::defaultSubject() });
    QVERIFY(QFile::exists(state.ListFilePath));
    if (!used.isEmpty())
        QVERIFY(!QFile::exists(defaultFolder() + QStringLiteral("/spisok.dat")));
    if (unusable.isEmpty()) {
        QVERIFY(dialogs.calls.isEmpty());
        return;
    }
    QCOMPARE(dialogs.messages().size(), 1);
    const ScriptedDialogs::Call msg = dialogs.messages()[0];
    QCOMPARE(msg.title, QStringLiteral("Ошибка открытия списка"));
    QCOMPARE(msg.icon, DialogServices::Icon::Warning);
    QVERIFY(msg.text.startsWith(QStringLiteral("Невозможно определить расположение ")));
    QVERIFY2(msg.text.contains(unusable) && msg.text.contains(defaultFolder())
            && msg.text.contains(
                fix.isEmpty() ? QStringLiteral("отсутствует или недоступна") : fix),
        qPrintable(msg.text));
    // A folder that is not there is never made: it may be a share that is not mounted.
    if (fix.isEmpty())
        QVERIFY(!QFileInfo(unusable).isDir() || !QFileInfo(unusable).isReadable());
}

void CatalogueFolderTest::foundFolderKeepsItsList()
{
    // The shared list is read as it stands, not replaced.
    const QString share = Scratch::path(QStringLiteral("share"));
    writeConfig(systemConfig(), share);
    writeConfig(userConfig(), QStringLiteral("-"));
    const QByteArray shared
        = Fixtures::cp1251(QStringLiteral("2\r\n\"Физика\"\r\n\"Химия\"\r\n0\r\n"));
    Fixtures::writeFile(Scratch::dir(), QStringLiteral("share/spisok.dat"), shared);
    QCOMPARE(Platform::configuredCatalogueFolder(), share);

    GlobalModul state;
    ScriptedDialogs dialogs;
    CatalogueModel model;
    ListFile list(model, state, dialogs);
    QVERIFY(list.LoadSpisok());
    QCOMPARE(model.SubjectNames.mid(1),
        (QStringList { QStringLiteral("Физика"), QStringLiteral("Химия") }));
    QVERIFY(dialogs.calls.isEmpty());
    QCOMPARE(Fixtures::readAll(share + QStringLiteral("/spisok.dat")), shared);
}

// A relative path in these variables would name a folder under the current one, which the
// program changes when a test is opened: it is dropped, the absolute ones are kept.
void CatalogueFolderTest::relativeBaseFoldersAreDropped()
{
    const QByteArray data = qgetenv("XDG_DATA_HOME");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_DATA_HOME", "data");
    qputenv("XDG_RUNTIME_DIR", "./run");
    const QStringList dropped = Platform::dropRelativeXdgPaths();
    const bool dataGone = !qEnvironmentVariableIsSet("XDG_DATA_HOME");
    const bool runtimeGone = !qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    qputenv("XDG_DATA_HOME", data);
    qputenv("XDG_RUNTIME_DIR", runtime);
    QCOMPARE(dropped,
        (QStringList { QStringLiteral("XDG_DATA_HOME"), QStringLiteral("XDG_RUNTIME_DIR") }));
    QVERIFY(dataGone && runtimeGone);
    QCOMPARE(qgetenv("XDG_CONFIG_HOME"), config);
}

void CatalogueFolderTest::cleanupTestCase()
{
    // So that the scratch folder can be removed.
    QFile::setPermissions(Scratch::path(QStringLiteral("locked")),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

ERUDAN_TEST_GUILESS_MAIN(CatalogueFolderTest)

#include "tst_cataloguefolder.moc"
