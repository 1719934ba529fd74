// Where the open dialog starts and what its side bar and type column say: an installed program's
// folder is a system folder where no test lies, so the dialog starts where tests are, and every
// word of the dialog is Russian.
#include "core/DialogServices.h"
#include "platform/OpenDialogFolder.h"
#include "platform/Platform.h"
#include "support/TestMain.h"
#include "widgets/QtDialogServices.h"

#include <QAbstractItemModel>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QListView>
#include <QStandardPaths>
#include <QtTest>

// The choice of the start folder is checked on its own, from a table of made-up places, so no
// system folder is needed. The other tests ask the running platform code and a prepared dialog.
class OpenDialogPlacesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void startFolder_data();
    void startFolder();
    void lastTestFolderIsKeptPerUser();
    void sidebarAndTypesInRussian();

private:
    QTemporaryDir m_dir;
};

void OpenDialogPlacesTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // No folder named "gone" is made, so that name in the table stands for one deleted since.
    for (const char *folder : { "bin", "last", "samples", "home" })
        QVERIFY(QDir().mkpath(m_dir.filePath(QLatin1String(folder))));
}

void OpenDialogPlacesTest::startFolder_data()
{
    QTest::addColumn<bool>("programWritable");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("samples");
    QTest::addColumn<QString>("expected");
    // The last folder and the samples both exist here, so this row shows that a writable program
    // folder comes before them.
    QTest::newRow("own folder: the program's, as ever")
        << true << QStringLiteral("last") << QStringLiteral("samples") << QStringLiteral("bin");
    QTest::newRow("system folder: the last test's")
        << false << QStringLiteral("last") << QStringLiteral("samples") << QStringLiteral("last");
    QTest::newRow("system folder, nothing opened yet: the samples")
        << false << QString() << QStringLiteral("samples") << QStringLiteral("samples");
    // The last folder is known but no longer exists, so a name that is merely not empty must not
    // win.
    QTest::newRow("system folder, the last test's folder gone: the samples")
        << false << QStringLiteral("gone") << QStringLiteral("samples")
        << QStringLiteral("samples");
    QTest::newRow("system folder, no samples: home")
        << false << QString() << QString() << QStringLiteral("home");
}

void OpenDialogPlacesTest::startFolder()
{
    QFETCH(bool, programWritable);
    QFETCH(QString, last);
    QFETCH(QString, samples);
    QFETCH(QString, expected);
    // An empty name has to stay empty: filePath would turn it into the temporary folder itself,
    // which exists and would pass for a known place.
    auto in = [this](const QString &name) { return name.isEmpty() ? name : m_dir.filePath(name); };
    Platform::OpenDialogPlaces places;
    places.programFolder = in(QStringLiteral("bin"));
    places.programFolderWritable = programWritable;
    places.lastFolder = in(last);
    places.samplesFolder = in(samples);
    places.homeFolder = in(QStringLiteral("home"));
    QCOMPARE(Platform::chooseOpenDialogFolder(places), in(expected));
}

void OpenDialogPlacesTest::lastTestFolderIsKeptPerUser()
{
    const QString folder = m_dir.filePath(QStringLiteral("last"));
    Platform::rememberOpenedTest(folder + QStringLiteral("/урок.tst"));
    QCOMPARE(Platform::openDialogPlaces().lastFolder, QDir::toNativeSeparators(folder));
#ifndef Q_OS_WIN // Windows keeps it in the user's part of the registry
    // In the user's own settings file, not the machine's.
    QFile file(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/erudan/erudan.conf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("[OpenDialog]\nLastFolder="));
#endif
    // Run from its build, the program's folder is its own and writable: the dialog starts there.
    QCOMPARE(Platform::openDialogFolder(), Platform::executableDirectory());
}

void OpenDialogPlacesTest::sidebarAndTypesInRussian()
{
    QFileDialog dialog;
    QtDialogServices::prepareOpenDialog(dialog, testFileFilter());
    // The object name Qt gives its own side bar; the model behind it holds the words the user
    // sees.
    auto *sidebar = dialog.findChild<QListView *>(QStringLiteral("sidebar"));
    QVERIFY(sidebar && sidebar->model());
    QStringList names;
    for (int row = 0; row < sidebar->model()->rowCount(); ++row)
        names << sidebar->model()->index(row, 0).data().toString();
    // Only the first two are compared in order, since what follows depends on the machine.
    QCOMPARE(names.mid(0, 2),
        QStringList({ QStringLiteral("Примеры тестов"), QStringLiteral("Домашняя папка") }));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QCOMPARE(names.contains(QStringLiteral("Документы")), QFileInfo(documents).isDir());
    // The samples lie in a folder of this name, which must not show through in place of its
    // Russian label.
    QVERIFY(!names.contains(QStringLiteral("examples")));

    QVERIFY(dialog.iconProvider());
    QCOMPARE(dialog.iconProvider()->type(QFileInfo(m_dir.path())), QStringLiteral("Папка"));
    // The root is a folder as well, so it has to be told apart from the others to be called a
    // disk.
    QCOMPARE(dialog.iconProvider()->type(QFileInfo(QDir::rootPath())), QStringLiteral("Диск"));
}

ERUDAN_TEST_MAIN(OpenDialogPlacesTest)
#include "tst_open_dialog_places.moc"
