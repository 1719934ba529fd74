// The catalogue folder shared with a class, where anyone may plant something: a pipe, a folder or
// a link in the lock's place, a link as the list or its copy, a disk left almost full, or simply
// a colleague's copy of the program saving the same list.
#include "catalogue/CatalogueModel.h"
#include "catalogue/ListFile.h"
#include "catalogue/ListLock.h"
#include "core/GlobalModul.h"
#include "support/Fixtures.h"
#include "support/FullDisk.h"
#include "support/ScriptedDialogs.h"
#include "support/TestMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

using Fixtures::listPath;
using Fixtures::readAll;

namespace {

const QString OpenTitle = QStringLiteral("Ошибка открытия списка");
const QString ReadOnly = QStringLiteral("только для чтения");

QByteArray physics()
{
    return Fixtures::listFile({ QStringLiteral("Физика") }, {});
}

// What stands in a planted place.
enum class Plant { Pipe, LinkToPipe, LinkToZero, Folder, LinkToFile };

// Plants kind at path; a link to a file points at target.
bool plant(Plant kind, const QString &path, const QString &target)
{
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    const QString pipe = target + QStringLiteral(".fifo");
    switch (kind) {
    case Plant::Pipe:
        return ::mkfifo(name.constData(), 0600) == 0;
    case Plant::LinkToPipe:
        return ::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0 && QFile::link(pipe, path);
    case Plant::LinkToZero:
        return QFile::link(QStringLiteral("/dev/zero"), path);
    case Plant::Folder:
        return QDir().mkpath(path);
    case Plant::LinkToFile:
        return QFile::link(target, path);
    }
    return false;
#else
    Q_UNUSED(target)
    return kind == Plant::Folder && QDir().mkpath(path);
#endif
}

void removePlant(const QString &path)
{
    if (!QFile::remove(path))
        QDir(path).removeRecursively();
}

} // namespace

class PlantedCatalogueTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void plantedLock_data();
    void plantedLock();
    void linkIsNeverFollowed_data();
    void linkIsNeverFollowed();
    void fullDiskKeepsTheList_data();
    void fullDiskKeepsTheList();
    void secondCopySavingAsks_data();
    void secondCopySavingAsks();

private:
    GlobalModul m_state;
    ScriptedDialogs m_dialogs;
    QTemporaryDir m_home; // the teacher's own files, outside the shared folder
};

void PlantedCatalogueTest::init()
{
    m_state = GlobalModul();
    m_dialogs.clear();
    Fixtures::clearListFolder();
    QVERIFY(QDir().mkpath(Fixtures::listFolder()));
}

void PlantedCatalogueTest::plantedLock_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("suffix"); // where beside the list
    QTest::newRow("folder as the lock") << int(Plant::Folder) << ".lock";
#ifdef Q_OS_UNIX
    QTest::newRow("named pipe as the lock") << int(Plant::Pipe) << ".lock";
    QTest::newRow("link to a named pipe as the lock") << int(Plant::LinkToPipe) << ".lock";
    QTest::newRow("link to /dev/zero as the lock") << int(Plant::LinkToZero) << ".lock";
    QTest::newRow("link to a teacher's file as the lock") << int(Plant::LinkToFile) << ".lock";
    QTest::newRow("named pipe as the lock's removal guard") << int(Plant::Pipe) << ".lock.rmlock";
#endif
}

// Before, a pipe froze every copy that opened the catalogue, /dev/zero grew its memory without
// end, and a folder kept the list busy for good. Now the list is read, not to be saved, with one
// message naming what to remove.
void PlantedCatalogueTest::plantedLock()
{
    QFETCH(int, kind);
    QFETCH(QString, suffix);
    QVERIFY(Fixtures::writeList(physics()));
    const QByteArray secret("-----BEGIN KEY-----\nteacher's own\n");
    const QString target = Fixtures::writeFile(m_home, QStringLiteral("id_rsa"), secret);
    const QString planted = listPath() + suffix;
    QVERIFY(plant(Plant(kind), planted, target));

    QElapsedTimer timer;
    timer.start();
    CatalogueModel model;
    ListFile list(model, m_state, m_dialogs);
    const bool loaded = list.LoadSpisok();
    model.appendSubject(QStringLiteral("Химия"));
    const bool saved = list.Save();
    qInfo("opened and refused to save in %lld ms", static_cast<long long>(timer.elapsed()));

    QVERIFY(loaded);
    QVERIFY(!saved);
    QCOMPARE(model.SubjectNames.mid(1).first(), QStringLiteral("Физика"));
    QCOMPARE(m_dialogs.messages().size(), 2);
    const ScriptedDialogs::Call opened = m_dialogs.messages()[0];
    QCOMPARE(opened.title, OpenTitle);
    QVERIFY2(opened.text.contains(QLatin1Char('\'') + planted + QStringLiteral("' не удален"))
            && opened.text.contains(ReadOnly),
        qPrintable(opened.text));
    QCOMPARE(m_dialogs.messages()[1].title, QStringLiteral("Ошибка сохранения списка"));
    QCOMPARE(readAll(listPath()), physics());
    QCOMPARE(readAll(target), secret);
    QVERIFY(!QFile::exists(listPath() + QStringLiteral(".bak")));
    removePlant(planted);
}

void PlantedCatalogueTest::linkIsNeverFollowed_data()
{
    QTest::addColumn<QString>("suffix"); // the link beside the list: "" the list itself
    QTest::addColumn<QString>("named"); // in the one message
    QTest::newRow("the list a link to a teacher's file") << ""
                                                         << "' — символическая ссылка";
    QTest::newRow("the copy of an unreadable list a link") << ".bak"
                                                           << "копию";
}

// A link named spisok.dat made the default list overwrite the teacher's file and copied its
// old content into the share; a link as spisok.dat.bak took the copy. Neither is followed.
void PlantedCatalogueTest::linkIsNeverFollowed()
{
#ifndef Q_OS_UNIX
    QSKIP("symbolic links are a Unix matter here");
#else
    QFETCH(QString, suffix);
    QFETCH(QString, named);
    const QByteArray secret("-----BEGIN KEY-----\nteacher's own\n");
    const QString target = Fixtures::writeFile(m_home, QStringLiteral("id_rsa"), secret);
    const QByteArray garbage("not a list\r\n");
    if (!suffix.isEmpty())
        QVERIFY(Fixtures::writeList(garbage));
    QVERIFY(QFile::link(target, listPath() + suffix));

    CatalogueModel model;
    ListFile list(model, m_state, m_dialogs);
    QVERIFY(list.LoadSpisok());
    model.appendSubject(QStringLiteral("Химия"));
    QVERIFY(!list.Save());

    // The catalogue shows the default list, and nothing on disk changed.
    QCOMPARE(model.SubjectNames.at(1), ListFile::defaultSubject());
    QCOMPARE(m_dialogs.messages().size(), 2);
    const ScriptedDialogs::Call opened = m_dialogs.messages()[0];
    QCOMPARE(opened.title, OpenTitle);
    QVERIFY2(
        opened.text.contains(named) && opened.text.contains(ReadOnly), qPrintable(opened.text));
    QCOMPARE(readAll(target), secret);
    QCOMPARE(QFile::symLinkTarget(listPath() + suffix), target);
    if (suffix.isEmpty())
        QVERIFY(!QFile::exists(listPath() + QStringLiteral(".bak")));
    else
        QCOMPARE(readAll(listPath()), garbage);
#endif
}

void PlantedCatalogueTest::fullDiskKeepsTheList_data()
{
    QTest::addColumn<bool>("tmpfs"); // else a file size limit
    QTest::newRow("file size limit") << false;
    QTest::newRow("tmpfs with 8 KB free") << true;
}

// An unreadable list on a disk with too little room for its copy was replaced by the 25-byte
// default list, with no copy kept and no word said.
void PlantedCatalogueTest::fullDiskKeepsTheList()
{
#ifndef Q_OS_UNIX
    QSKIP("needs a file size limit or a tmpfs");
#else
    QFETCH(bool, tmpfs);
    // Larger than the room left, while the default list would fit.
    const QByteArray unreadable = Fixtures::noise(20000, 21);
    CatalogueModel model;
    ListFile list(model, m_state, m_dialogs);
    bool loaded = false;
    QByteArray after;
    QStringList beside;
    {
        FullDisk::SmallDisk disk(Fixtures::listFolder());
        if (tmpfs) {
            if (!disk.mounted())
                QSKIP("no tmpfs may be mounted here");
            QVERIFY(Fixtures::writeList(unreadable));
            QVERIFY(disk.leaveFree(8192, Fixtures::listFolder() + QStringLiteral("/filler")));
            loaded = list.LoadSpisok();
        } else {
            QVERIFY(Fixtures::writeList(unreadable));
            FullDisk::FileSizeLimit limit(4096);
            loaded = list.LoadSpisok();
        }
        after = readAll(listPath());
        beside = QDir(Fixtures::listFolder()).entryList(QDir::Files);
    }
    QVERIFY(loaded);
    QCOMPARE(after, unreadable);
    QVERIFY2(!beside.contains(QStringLiteral("spisok.dat.bak")), qPrintable(beside.join(' ')));
    QCOMPARE(m_dialogs.messages().size(), 1);
    const ScriptedDialogs::Call msg = m_dialogs.messages()[0];
    QCOMPARE(msg.title, OpenTitle);
    QVERIFY2(msg.text.contains(listPath() + QStringLiteral(".bak' не удалось"))
            && msg.text.contains(ReadOnly),
        qPrintable(msg.text));
    QCOMPARE(model.SubjectNames.mid(1), QStringList { ListFile::defaultSubject() });
    QVERIFY(!list.readOnly().isEmpty());
#endif
}

void PlantedCatalogueTest::secondCopySavingAsks_data()
{
    QTest::addColumn<int>("answer"); // DialogServices::Answer the window takes
    QTest::addColumn<bool>("sameSizeAndTime"); // else the other copy saved a renamed subject
    using Answer = DialogServices::Answer;
    QTest::newRow("save anyway") << int(Answer::Yes) << false;
    QTest::newRow("read it again") << int(Answer::No) << false;
    QTest::newRow("save nothing") << int(Answer::Cancel) << false;
    QTest::newRow("only the content changed") << int(Answer::Cancel) << true;
}

// Two copies (two teachers, or one teacher's two machines) edit one list: the later save used to
// drop the other's change without a word. Now it writes nothing, shows nothing and leaves the
// question to the window, which answers it through the list.
void PlantedCatalogueTest::secondCopySavingAsks()
{
    QFETCH(int, answer);
    QFETCH(bool, sameSizeAndTime);
    QVERIFY(Fixtures::writeList(physics()));
    CatalogueModel first;
    CatalogueModel second;
    GlobalModul firstState;
    ScriptedDialogs firstDialogs;
    ListFile one(first, firstState, firstDialogs);
    ListFile two(second, m_state, m_dialogs);
    QVERIFY(one.LoadSpisok());
    QVERIFY(two.LoadSpisok());

    QByteArray theirs;
    if (sameSizeAndTime) {
        // The same bytes but one: a time stamp as coarse as a share's hides the change.
        const QDateTime before = QFileInfo(listPath()).lastModified();
        theirs = Fixtures::listFile({ QStringLiteral("Физикa") }, {}); // Latin a
        QCOMPARE(theirs.size(), physics().size());
        QVERIFY(Fixtures::writeList(theirs));
        QFile file(listPath());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(before, QFileDevice::FileModificationTime));
    } else {
        // More than an addition (which would be taken in): the subject renamed.
        first.renameSubject(0, QStringLiteral("Химия"));
        QVERIFY(one.Save());
        theirs = readAll(listPath());
    }
    second.appendSubject(QStringLiteral("Биология"));
    second.ListChanged = 1;
    const QByteArray mine
        = Fixtures::listFile({ QStringLiteral("Физика"), QStringLiteral("Биология") }, {});
    QVERIFY(!two.Save());
    QCOMPARE(readAll(listPath()), theirs);

    QVERIFY(firstDialogs.calls.isEmpty());
    QVERIFY(m_dialogs.calls.isEmpty());
    const CatalogueReport asked = two.changedElsewhere();
    QCOMPARE(asked.title, QStringLiteral("Список изменен другой копией"));
    QVERIFY2(asked.text.contains(listPath()), qPrintable(asked.text));
    switch (DialogServices::Answer(answer)) {
    case DialogServices::Answer::Yes:
        QVERIFY(two.saveOver());
        QVERIFY(two.changedElsewhere().isEmpty());
        QCOMPARE(readAll(listPath()), mine);
        // Written by this copy now: the next save has nothing to ask.
        second.appendSubject(QStringLiteral("Химия"));
        QVERIFY(two.Save());
        QVERIFY(m_dialogs.calls.isEmpty());
        break;
    case DialogServices::Answer::No:
        two.loadAgain();
        QVERIFY(two.takeReloaded());
        QCOMPARE(second.SubjectNames.mid(1), QStringList { QStringLiteral("Химия") });
        QCOMPARE(second.ListChanged, uint8_t(0));
        QCOMPARE(readAll(listPath()), theirs);
        break;
    default:
        QVERIFY(!two.takeReloaded());
        QCOMPARE(second.ListChanged, uint8_t(1));
        QCOMPARE(second.SubjectNames.last(), QStringLiteral("Биология"));
        QCOMPARE(readAll(listPath()), theirs);
    }
}

ERUDAN_TEST_GUILESS_MAIN(PlantedCatalogueTest)

#include "tst_plantedcatalogue.moc"
