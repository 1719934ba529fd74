// The setting that names the catalogue's folder: a machine-wide value an administrator (or the
// installer) writes, a user's own that overrides it, and the default folder when neither names
// a folder that can be used. On Windows they are registry values and the default is the Windows
// directory; elsewhere main() points XDG_CONFIG_DIRS, XDG_CONFIG_HOME and XDG_DATA_HOME at the
// scratch folders "etc-xdg", "config" and "data" before anything reads them.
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
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// Where a setting is written: machine-wide (an administrator's) or the user's own.
enum class Scope { Machine, User };

QString defaultFolder()
{
#ifdef Q_OS_WIN
    return Platform::defaultCatalogueFolder();
#else
    return Scratch::path(QStringLiteral("data/erudan"));
#endif
}

// Writes one scope's settings, or removes them for "-"; "?" writes them without the key. On
// Windows they are the registry values under HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER
// \Software\erudan\erudan, elsewhere the files etc-xdg/ and config/erudan/erudan.conf. Each
// file written gets a time of its own: QSettings reads a file again only when its size or time
// changed.
void writeConfig(Scope scope, const QString &folder)
{
#ifdef Q_OS_WIN
    QSettings settings(QSettings::NativeFormat,
        scope == Scope::Machine ? QSettings::SystemScope : QSettings::UserScope,
        QStringLiteral("erudan"), QStringLiteral("erudan"));
    // User scope would fall back to the machine-wide values when the user's are read.
    settings.setFallbacksEnabled(false);
    settings.clear();
    if (folder != QLatin1String("-")) {
        settings.setValue(QStringLiteral("General/Other"), 1);
        if (folder != QLatin1String("?"))
            settings.setValue(QStringLiteral("Catalogue/Folder"), folder);
    }
    settings.sync();
    QCOMPARE(settings.status(), QSettings::NoError);
#else
    static int written = 0;
    const QString path
        = Scratch::path(scope == Scope::Machine ? QStringLiteral("etc-xdg/erudan/erudan.conf")
                                                : QStringLiteral("config/erudan/erudan.conf"));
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
#endif
}

// The path as the program shows and stores it: with "\\" on Windows.
QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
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
    QFile::remove(defaultFolder() + QStringLiteral("/spisok.dat"));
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
    // Values QSettings does not read as one text (the settings files' own syntax; a registry
    // value is one text as it stands), and a path that depends on the current folder: each
    // warned of, naming the fix, and the default folder taken.
#ifndef Q_OS_WIN
    const QString quotes = QStringLiteral("заключите путь в двойные кавычки");
    const QString comma = Scratch::path(QStringLiteral("Тесты, 5 класс"));
    QTest::newRow("unquoted comma") << comma << "-" << QString() << comma << quotes;
    QTest::newRow("quoted comma") << QLatin1Char('"') + comma + QLatin1Char('"') << "-" << comma
                                  << QString() << QString();
    QTest::newRow("a rectangle") << QStringLiteral("@Rect(1 2 3 4)") << "-" << QString()
                                 << QStringLiteral("'@QRect'") << quotes;
    QTest::newRow("a number") << QStringLiteral("@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)") << "-"
                              << QString() << QStringLiteral("'5'") << quotes;
    // Read as no value at all: only the file's own text shows that one was written.
    QTest::newRow("an invalid value") << QStringLiteral("@Invalid()") << "-" << QString()
                                      << QStringLiteral("'@Invalid()'") << quotes;
#endif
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
    writeConfig(Scope::Machine, machine);
    writeConfig(Scope::User, user);
    const QString folder = used.isEmpty() ? defaultFolder() : used;

    GlobalModul state;
    ScriptedDialogs dialogs;
    CatalogueModel model;
    ListFile list(model, state, dialogs);
    QVERIFY(list.LoadSpisok());

    QCOMPARE(state.ListFilePath, shown(folder + QStringLiteral("/spisok.dat")));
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
    QVERIFY2(msg.text.contains(unusable) && msg.text.contains(shown(defaultFolder()))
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
    writeConfig(Scope::Machine, share);
    writeConfig(Scope::User, QStringLiteral("-"));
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
#ifdef Q_OS_WIN
    QSKIP("Windows reads no XDG base-directory variables");
#endif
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
    writeConfig(Scope::Machine, QStringLiteral("-"));
    writeConfig(Scope::User, QStringLiteral("-"));
    // So that the scratch folder can be removed.
    QFile::setPermissions(Scratch::path(QStringLiteral("locked")),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

ERUDAN_TEST_GUILESS_MAIN(CatalogueFolderTest)

#include "tst_cataloguefolder.moc"
