#include "catalogue/CatalogueModel.h"
#include "catalogue/ListFile.h"
#include "catalogue/ListLock.h"
#include "core/GlobalModul.h"
#include "support/Fixtures.h"
#include "support/ScriptedDialogs.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <linux/capability.h>
#include <sys/syscall.h>
#endif

using Fixtures::cp1251;
using Fixtures::listPath;
using Fixtures::readAll;
using Record = Fixtures::ListRecord;

namespace {

using Fixtures::listFolder;

// The files in the list's folder; in the Windows directory, which holds the system's files as
// well, only those named like the list.
QStringList filesBesideTheList()
{
#ifdef Q_OS_WIN
    const QStringList pattern { QStringLiteral("spisok*") };
#else
    const QStringList pattern { QStringLiteral("*") };
#endif
    // Plain files only, sorted by name. A temporary file or a lock left behind by a failed save
    // would appear here next to spisok.dat.
    return QDir(listFolder()).entryList(pattern, QDir::Files);
}

// Sets only the title, leaves the rest to the fixture's defaults and gives back the path. Loading
// compares this title with the one recorded in the list, so a test brings about an update by
// giving a different title here.
QString testFile(const QTemporaryDir &dir, const QString &name, const QString &title)
{
    Fixtures::Test test;
    test.title = title;
    return Fixtures::writeFile(dir, name, Fixtures::testFile(test));
}

const QByteArray DefaultList = cp1251(QStringLiteral("1\r\n\"Основной раздел\"\r\n0\r\n"));

#ifdef Q_OS_UNIX
// Lets no file written meanwhile grow beyond a few bytes, so that a save fails on writing
// (also for root, whom a read-only folder does not stop).
class FileSizeLimit
{
public:
    FileSizeLimit()
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit small = m_old;
        small.rlim_cur = 8;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }

private:
    rlimit m_old {};
};
#endif

#ifdef Q_OS_LINUX
// Root reads any file whatever its mode, by the capabilities to override the file modes: this
// thread gives them up for a while (they stay permitted, so it takes them back), and reads as
// any user does. ok() is false where the capabilities cannot be changed.
class WithoutReadOverride
{
public:
    WithoutReadOverride()
    {
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = { m_saved[0], m_saved[1] };
        reduced[0].effective
            &= ~((1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH) | (1U << CAP_FOWNER));
        m_ok = ::syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~WithoutReadOverride()
    {
        if (m_ok)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    WithoutReadOverride(const WithoutReadOverride &) = delete;
    WithoutReadOverride &operator=(const WithoutReadOverride &) = delete;
    bool ok() const { return m_ok; }

private:
    __user_cap_header_struct m_header {};
    __user_cap_data_struct m_saved[2] {};
    bool m_ok = false;
};
#endif

} // namespace

class ListFileTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void firstStartWritesTheDefaultList();
    void unreadableListIsKeptAndReplaced_data();
    void unreadableListIsKeptAndReplaced();
    void listWithoutTheRightToReadStaysAsItIs();
    void updatedTitlesAreSavedOnce();
    void missingTestFilesWarnInRecordOrder();
    void subjectNamesRoundTrip();
    void subjectsWithoutTests();
    void failedSaveIsReportedAndKeepsTheOldFile_data();
    void failedSaveIsReportedAndKeepsTheOldFile();
    void failedAutomaticSaveKeepsTheListChanged();
    void undeterminedFolder();
    void defaultListThatCannotBeWrittenFailsOnce();
    void lossySaveFailsAndKeepsTheFile_data();
    void lossySaveFailsAndKeepsTheFile();
    void busyLockChangesNothing_data();
    void busyLockChangesNothing();
    void staleLockIsTakenOver_data();
    void staleLockIsTakenOver();
    void remoteLockIsWatchedByOwnClock_data();
    void remoteLockIsWatchedByOwnClock();
    void readOnlyFolderIsReadWithoutALock();

private:
    // Handed to each ListFile a test makes. LoadSpisok() stores the list's path here, and Save()
    // takes it from here.
    GlobalModul m_state;
    ScriptedDialogs m_dialogs;
    QTemporaryDir m_tests;
};

// Qt Test calls this before each test function and before each data row, so a path, a dialog or a
// list from one row doesn't reach the next.
void ListFileTest::init()
{
    m_state = GlobalModul();
    m_dialogs.clear();
    Fixtures::clearListFolder();
}

void ListFileTest::firstStartWritesTheDefaultList()
{
    CatalogueModel model;
    ListFile list(model, m_state, m_dialogs);
    QVERIFY(list.LoadSpisok());
    QCOMPARE(m_state.ListFilePath, listPath());
    QCOMPARE(readAll(listPath()), DefaultList);
    QVERIFY(!QFile::exists(listPath() + QStringLiteral(".bak")));
    QVERIFY(m_dialogs.calls.isEmpty());
    QCOMPARE(model.SubjectCount, int16_t(1));
    // Entry 0 of SubjectNames is not a subject, so the names begin at index 1. Positions in the
    // file and in renameSubject() count from 0 instead.
    QCOMPARE(model.SubjectNames.mid(1), QStringList { QStringLiteral("Основной раздел") });
    QCOMPARE(model.testCount(), int16_t(0));
}

void ListFileTest::unreadableListIsKeptAndReplaced_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Counts the dialogs about missing test files that appear before the reading breaks off. A
    // record is verified only once its three lines have been read.
    QTest::addColumn<int>("warnings");

    const QString missing = m_tests.filePath(QStringLiteral("absent.tst"));
    QTest::newRow("test count missing")
        << cp1251(QStringLiteral("2\r\n\"Физика\"\r\n\"Химия\"\r\n")) << 0;
    QTest::newRow("no subject, records still verified")
        << Fixtures::listFile({}, { { QStringLiteral("Т"), missing, 0 } }) << 1;
    QTest::newRow("count not a number") << QByteArray("abc\r\n\"A\"\r\n0\r\n") << 0;
    QTest::newRow("count out of range") << QByteArray("40000\r\n\"A\"\r\n0\r\n") << 0;
    QTest::newRow("negative subject count") << QByteArray("-3\r\n\"A\"\r\n0\r\n") << 0;
    QTest::newRow("negative test count") << QByteArray("1\r\n\"A\"\r\n-1\r\n") << 0;
    // 32767 still fits a 16-bit count, unlike the 40000 above, so this list is refused because the
    // names run out after two.
    QTest::newRow("huge subject count, few names")
        << QByteArray("32767\r\n\"A\"\r\n\"B\"\r\n") << 0;
    // The one complete record is verified and warned about. Then the second of the 32767 promised
    // is missing, and the whole list is refused.
    QTest::newRow("huge test count, one record") << cp1251(
        QStringLiteral("1\r\n\"A\"\r\n32767\r\n\"Т\"\r\n\"") + missing
        + QStringLiteral("\"\r\n0\r\n")) << 1;
    // The record breaks off before its position, so its path isn't looked at and no warning comes.
    QTest::newRow("record without position")
        << cp1251(QStringLiteral("1\r\n\"A\"\r\n1\r\n\"Т\"\r\n\"x.tst\"\r\n")) << 0;
    QTest::newRow("empty file") << QByteArray() << 0;
}

void ListFileTest::unreadableListIsKeptAndReplaced()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, warnings);
    QVERIFY(Fixtures::writeList(bytes));

    CatalogueModel model;
    ListFile list(model, m_state, m_dialogs);
    // A damaged list doesn't make the load fail: its bytes are kept in the .bak file, the default
    // list takes its place, and no dialog tells of the replacement itself.
    QVERIFY(list.LoadSpisok());

    QCOMPARE(readAll(listPath()), DefaultList);
    QCOMPARE(readAll(listPath() + QStringLiteral(".bak")), bytes);
    QCOMPARE(model.SubjectNames.mid(1), QStringList { QStringLiteral("Основной раздел") });
    QCOMPARE(model.testCount(), int16_t(0));
    QCOMPARE(m_dialogs.messages().size(), warnings);
    for (const ScriptedDialogs::Call &c : m_dialogs.messages())
        QCOMPARE(c.title, QStringLiteral("Файл теста отсутствует"));
}

// A list the user may not read holds a list all the same: it is neither copied nor replaced,
// and the message says why it was not read (it used to blame a full disk).
void ListFileTest::listWithoutTheRightToReadStaysAsItIs()
{
#ifndef Q_OS_LINUX
    QSKIP("the right to read a file is taken away with Linux file modes and capabilities here");
#else
    const QByteArray bytes = Fixtures::listFile({ QStringLiteral("Физика") }, {});
    QVERIFY(Fixtures::writeList(bytes));
    QVERIFY(QFile::setPermissions(listPath(), QFileDevice::Permissions()));

    CatalogueModel model;
    ListFile list(model, m_state, m_dialogs);
    bool loaded = false;
    {
        const WithoutReadOverride asAnyUser;
        if (geteuid() == 0 && !asAnyUser.ok()) {
            QFile::setPermissions(listPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QSKIP("root reads a file of mode 000, and this one cannot give up that right");
        }
        loaded = list.LoadSpisok();
    }
    QFile::setPermissions(listPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    QVERIFY(loaded);
    QCOMPARE(readAll(listPath()), bytes);
    QVERIFY(!QFile::exists(listPath() + QStringLiteral(".bak")));
    QCOMPARE(model.SubjectNames.mid(1), QStringList { QStringLiteral("Основной раздел") });
    QVERIFY(!list.readOnly().isEmpty());
    QCOMPARE(m_dialogs.messages().size(), 1);
    const ScriptedDialogs::Call msg = m_dialogs.messages()[0];
    QCOMPARE(msg.title, QStringLiteral("Ошибка открытия списка"));
    QVERIFY2(msg.text.contains(QStringLiteral("нельзя прочитать"))
            && msg.text.contains(QStringLiteral("нет права на чтение"))
            && msg.text.contains(QStringLiteral("только для чтения"))
            && !msg.text.contains(QStringLiteral("нет места")),
        qPrintable(msg.text));
#endif
}

void ListFileTest::updatedTitlesAreSavedOnce()
{
    // The first title differs from the list's only in a capital letter, the second only in a
    // leading blank, the third not at all. Both differences count as changes.
    const QString a = testFile(m_tests, QStringLiteral("a.tst"), QStringLiteral("алгебра"));
    const QString b = testFile(m_tests, QStringLiteral("b.tst"), QStringLiteral(" Геометрия"));
    const QString c = testFile(m_tests, QStringLiteral("c.tst"), QStringLiteral("Физика"));
    QVERIFY(Fixtures::writeList(Fixtures::listFile({ QStringLiteral("Математика") },
        { { QStringLiteral("Алгебра"), a, 0 }, { QStringLiteral("Геометрия"), b, 0 },
            { QStringLiteral("Физика"), c, 0 } })));

    CatalogueModel model;
    ListFile list(model, m_state, m_dialogs);
    QVERIFY(list.LoadSpisok());

    // Two titles changed, but one message covers them. The load then saves the list by itself,
    // which leaves ListChanged at 0.
    QCOMPARE(m_dialogs.messages().size(), 1);
    const ScriptedDialogs::Call msg = m_dialogs.messages().first();
    QCOMPARE(msg.text,
        QStringLiteral("Названия тестов, входящих в список, были изменены. Данные списка "
                       "автоматически обновлены!"));
    QCOMPARE(msg.title, QStringLiteral("Обновление списка"));
    QCOMPARE(msg.icon, DialogServices::Icon::Warning);
    QCOMPARE(model.TitlesUpdated, QStringLiteral("1"));
    QCOMPARE(model.ListChanged, uint8_t(0));
    QVERIFY(!list.titlesUnsaved());
    const QStringList titles { QStringLiteral("алгебра"), QStringLiteral(" Геометрия"),
        QStringLiteral("Физика") };
    QCOMPARE(model.TestNames.mid(1), titles);
    QCOMPARE(readAll(listPath()),
        Fixtures::listFile({ QStringLiteral("Математика") },
            { { titles[0], a, 0 }, { titles[1], b, 0 }, { titles[2], c, 0 } }));
}

void ListFileTest::missingTestFilesWarnInRecordOrder()
{
    const QString present = testFile(m_tests, QStringLiteral("ok.tst"), QStringLiteral("Есть"));
    const QString gone1 = m_tests.filePath(QStringLiteral("gone1.tst"));
    const QString gone2 = m_tests.filePath(QStringLiteral("gone2.tst"));
    // gone1 belongs to position 1, Химия, and gone2 to position 0, История, so warnings sorted by
    // subject would come the other way round.
    const QByteArray bytes
        = Fixtures::listFile({ QStringLiteral("История"), QStringLiteral("Химия") },
            { { QStringLiteral("Петр I"), gone1, 1 }, { QStringLiteral("Есть"), present, 0 },
                { QStringLiteral("Кислоты"), gone2, 0 } });
    QVERIFY(Fixtures::writeList(bytes));

    CatalogueModel model;
    ListFile list(model, m_state, m_dialogs);
    QVERIFY(list.LoadSpisok());

    // The stated return type makes a QString even where + yields a string builder, which would
    // hold references to temporaries that are gone once the lambda returns.
    auto expected
        = [](const QString &path, const QString &subject, const QString &title) -> QString {
        return QStringLiteral("Файл '") + path
            + QStringLiteral("' отсутствует в данном каталоге. Ссылка на 'Предмет: ") + subject
            + QStringLiteral(", Тест: ") + title
            + QStringLiteral("' не работает! Ее можно удалить либо поместить файл теста в "
                             "вышеуказанный каталог.");
    };
    const QList<ScriptedDialogs::Call> messages = m_dialogs.messages();
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages[0].text, expected(gone1, QStringLiteral("Химия"), QStringLiteral("Петр I")));
    QCOMPARE(
        messages[1].text, expected(gone2, QStringLiteral("История"), QStringLiteral("Кислоты")));
    for (const ScriptedDialogs::Call &c : messages) {
        QCOMPARE(c.title, QStringLiteral("Файл теста отсутствует"));
        QCOMPARE(c.icon, DialogServices::Icon::Warning);
        QCOMPARE(c.buttons, DialogServices::Buttons::Ok);
    }
    // A missing file brings only a warning: its record stays in the list and, as no title has
    // changed, the list on disk keeps its bytes.
    QCOMPARE(model.testCount(), int16_t(3));
    QCOMPARE(readAll(listPath()), bytes);
}

void ListFileTest::subjectNamesRoundTrip()
{
    // Outer blanks, a comma alone, a blank alone and apostrophes: names that a reader which trims
    // or splits its fields would spoil.
    const QStringList names { QStringLiteral("  Физика, механика  "), QStringLiteral(","),
        QStringLiteral(" "), QStringLiteral("Ёлка 'и' ель") };
    QVERIFY(Fixtures::writeList(DefaultList));
    CatalogueModel model;
    ListFile list(model, m_state, m_dialogs);
    QVERIFY(list.LoadSpisok());
    for (const QString &n : names)
        model.appendSubject(n);
    model.ListChanged = 1;
    QVERIFY(list.Save());
    QCOMPARE(model.ListChanged, uint8_t(0));

    // A second model, so the names can only come from the file. The mid(2) below skips entry 0 and
    // the default subject at 1.
    CatalogueModel again;
    ListFile reread(again, m_state, m_dialogs);
    QVERIFY(reread.LoadSpisok());
    QCOMPARE(again.SubjectNames.mid(2), names);
    QVERIFY(m_dialogs.calls.isEmpty());
}

void ListFileTest::subjectsWithoutTests()
{
    QVERIFY(Fixtures::writeList(DefaultList));
    CatalogueModel model;
    ListFile list(model, m_state, m_dialogs);
    QVERIFY(list.LoadSpisok());
    model.renameSubject(0, QStringLiteral("А"));
    model.appendSubject(QStringLiteral("Б"));
    QVERIFY(list.Save());
    // The zero test count is written even with no tests. Without it the next load would refuse the
    // file, as in the row "test count missing".
    QCOMPARE(readAll(listPath()), cp1251(QStringLiteral("2\r\n\"А\"\r\n\"Б\"\r\n0\r\n")));
}

void ListFileTest::failedSaveIsReportedAndKeepsTheOldFile_data()
{
    QTest::addColumn<bool>("missingDirectory");
    QTest::newRow("directory missing") << true;
#ifdef Q_OS_UNIX
    QTest::newRow("write fails") << false;
#endif
}

void ListFileTest::failedSaveIsReportedAndKeepsTheOldFile()
{
    QFETCH(bool, missingDirectory);
    QVERIFY(Fixtures::writeList(DefaultList));
    CatalogueModel model;
    ListFile list(model, m_state, m_dialogs);
    QVERIFY(list.LoadSpisok());
    model.appendSubject(QStringLiteral("Новый предмет"));
    model.ListChanged = 1;
    // Save() goes by the path in m_state, so changing it after the load is enough to aim the save
    // at a folder that doesn't exist.
    if (missingDirectory)
        m_state.ListFilePath = listFolder() + QStringLiteral("/nowhere/spisok.dat");

    bool saved = true;
    {
#ifdef Q_OS_UNIX
        // Optional because only the row "write fails" needs the limit. The block lifts it right
        // after Save(), before the checks can write to a log.
        std::optional<FileSizeLimit> limit;
        if (!missingDirectory)
            limit.emplace();
#endif
        saved = list.Save();
    }
    QVERIFY(!saved);
    QCOMPARE(model.ListChanged, uint8_t(1));
    QCOMPARE(m_dialogs.messages().size(), 1);
    const ScriptedDialogs::Call msg = m_dialogs.messages().first();
    QCOMPARE(msg.text,
        QStringLiteral("Невозможно сохранить список тестов в файл '") + m_state.ListFilePath
            + QStringLiteral("'!"));
    QCOMPARE(msg.title, QStringLiteral("Ошибка сохранения списка"));
    QCOMPARE(msg.icon, DialogServices::Icon::Warning);
    QCOMPARE(readAll(listPath()), DefaultList);
    QCOMPARE(filesBesideTheList(), QStringList { QStringLiteral("spisok.dat") });
}

void ListFileTest::failedAutomaticSaveKeepsTheListChanged()
{
#ifndef Q_OS_UNIX
    QSKIP("needs a file size limit");
#else
    const QString a = testFile(m_tests, QStringLiteral("a.tst"), QStringLiteral("Новое"));
    const QByteArray bytes
        = Fixtures::listFile({ QStringLiteral("A") }, { { QStringLiteral("Старое"), a, 0 } });
    QVERIFY(Fixtures::writeList(bytes));
    CatalogueModel model;
    ListFile list(model, m_state, m_dialogs);
    bool loaded = false;
    {
        // The load itself writes the new title back, so the limit has to be on during the load.
        // Reading isn't affected by it.
        FileSizeLimit limit;
        loaded = list.LoadSpisok();
    }
    QVERIFY(loaded);
    // First comes the notice that titles changed, then the failed save. The load still succeeds:
    // the model has the new title, the file has the old one, and titlesUnsaved() tells of the
    // difference.
    QCOMPARE(m_dialogs.messages().size(), 2);
    QCOMPARE(m_dialogs.messages()[0].title, QStringLiteral("Обновление списка"));
    QCOMPARE(m_dialogs.messages()[1].title, QStringLiteral("Ошибка сохранения списка"));
    QCOMPARE(model.ListChanged, uint8_t(1));
    QVERIFY(list.titlesUnsaved());
    QCOMPARE(model.TestNames.at(1), QStringLiteral("Новое"));
    QCOMPARE(readAll(listPath()), bytes);
#endif
}

void ListFileTest::undeterminedFolder()
{
#ifdef Q_OS_WIN
    QSKIP("the Windows directory is always known");
#endif
    // A data location under a plain file: the folder cannot be made.
    const QString file = Fixtures::writeFile(m_tests, QStringLiteral("plain"), "x");
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", file.toLocal8Bit());
    CatalogueModel model;
    ListFile list(model, m_state, m_dialogs);
    const bool loaded = list.LoadSpisok();
    // Put back before the first check, as a failed QVERIFY returns at once and would leave later
    // tests with the wrong data folder.
    qputenv("XDG_DATA_HOME", saved);

    QVERIFY(!loaded);
    QCOMPARE(m_dialogs.messages().size(), 1);
    const ScriptedDialogs::Call msg = m_dialogs.messages().first();
    QCOMPARE(msg.text, QStringLiteral("Невозможно определить расположение Windows"));
    QCOMPARE(msg.title, QStringLiteral("Ошибка открытия списка"));
    QCOMPARE(msg.icon, DialogServices::Icon::Error);
    QCOMPARE(msg.buttons, DialogServices::Buttons::Ok);
    QCOMPARE(model.SubjectCount, int16_t(0));
    QVERIFY(m_state.ListFilePath.isEmpty());
}

void ListFileTest::defaultListThatCannotBeWrittenFailsOnce()
{
    // spisok.dat is a folder: it can be neither read nor replaced.
    QVERIFY(QDir().mkpath(listPath() + QStringLiteral("/inside")));
    CatalogueModel model;
    ListFile list(model, m_state, m_dialogs);
    // The failed read and the failed default list give one error between them, and the default
    // subject isn't left in the model.
    QVERIFY(!list.LoadSpisok());
    QCOMPARE(m_dialogs.messages().size(), 1);
    const ScriptedDialogs::Call msg = m_dialogs.messages().first();
    QCOMPARE(msg.text,
        QStringLiteral("Невозможно создать новый список тестов в файле '") + listPath()
            + QStringLiteral("'!"));
    QCOMPARE(msg.icon, DialogServices::Icon::Error);
    QCOMPARE(model.SubjectCount, int16_t(0));
    QVERIFY(QFileInfo(listPath()).isDir());
}

void ListFileTest::lossySaveFailsAndKeepsTheFile_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("path");
    const QString name = QStringLiteral("Химия");
    const QString title = QStringLiteral("Кислоты");
    const QString path = QStringLiteral("/home/teacher/tests/kisloty.tst");
    // Each row puts letters that code page 1251 lacks into one field: Қ, Ĉ or ü. With a substitute
    // letter the path would no longer lead to its file, and a name would come back changed, so the
    // whole save is refused.
    QTest::newRow("subject name") << QStringLiteral("Қазақ тілі") << title << path;
    QTest::newRow("test title") << name << QStringLiteral("Ĉu vi parolas?") << path;
    QTest::newRow("test path") << name << title << QStringLiteral("/home/Müller/тест.tst");
}

void ListFileTest::lossySaveFailsAndKeepsTheFile()
{
    QFETCH(QString, subject);
    QFETCH(QString, title);
    QFETCH(QString, path);
    const QByteArray old = Fixtures::listFile({ QStringLiteral("Старый") }, {});
    QVERIFY(Fixtures::writeList(old));
    CatalogueModel model;
    ListFile list(model, m_state, m_dialogs);
    QVERIFY(list.LoadSpisok());
    model.appendSubject(subject);
    model.appendTest(title, path, 1);
    model.ListChanged = 1;

    QVERIFY(!list.Save());
    QCOMPARE(model.ListChanged, uint8_t(1));
    QCOMPARE(m_dialogs.messages().size(), 1);
    QCOMPARE(m_dialogs.messages()[0].text,
        QStringLiteral("Невозможно сохранить список тестов в файл '") + listPath()
            + QStringLiteral("'!"));
    QCOMPARE(m_dialogs.messages()[0].title, QStringLiteral("Ошибка сохранения списка"));
    QCOMPARE(readAll(listPath()), old);
    QCOMPARE(filesBesideTheList(), QStringList { QStringLiteral("spisok.dat") });
}

void ListFileTest::busyLockChangesNothing_data()
{
    QTest::addColumn<bool>("saving"); // else loading
    QTest::addColumn<bool>("otherMachine"); // else this test program holds the lock
    for (const bool saving : { false, true }) {
        const char *what = saving ? "save" : "load";
        QTest::addRow("%s, a running copy holds the lock", what) << saving << false;
        QTest::addRow("%s, a copy on another machine took it just now", what) << saving << true;
    }
}

void ListFileTest::busyLockChangesNothing()
{
    QFETCH(bool, saving);
    QFETCH(bool, otherMachine);
    // Not a list: a load that went on would replace it by the default list.
    const QByteArray old("garbage\r\n");
    QVERIFY(Fixtures::writeList(old));
    CatalogueModel model;
    model.appendSubject(QStringLiteral("Новый"));
    model.ListChanged = 1;
    // The save rows don't load first, and it is LoadSpisok() that otherwise sets this path.
    m_state.ListFilePath = listPath();
    ListFile list(model, m_state, m_dialogs);

    const QString lockPath = ListLock::pathFor(listPath());
    // Declared outside the branches so that a lock taken below is held until the function ends,
    // when the destructor removes the lock file.
    QLockFile held(lockPath);
    if (otherMachine) {
        // The record names another host, so its process number says nothing about the processes on
        // this machine, and the lock has to be respected.
        Fixtures::writeFile(m_tests, QStringLiteral("lock"),
            "4242\nerudan\nclassroom-07\n0123456789abcdef0123456789abcdef\n"
            "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0\n");
        QVERIFY(QFile::copy(m_tests.filePath(QStringLiteral("lock")), lockPath));
    } else {
        QVERIFY(held.tryLock());
    }
    const bool done = saving ? list.Save() : list.LoadSpisok();

    QVERIFY(!done);
    QCOMPARE(m_dialogs.messages().size(), 1);
    const ScriptedDialogs::Call msg = m_dialogs.messages()[0];
    if (saving) {
        QCOMPARE(msg.title, QStringLiteral("Ошибка сохранения списка"));
        QCOMPARE(model.ListChanged, uint8_t(1));
        QCOMPARE(model.SubjectCount, int16_t(1));
    } else {
        QCOMPARE(msg.title, QStringLiteral("Ошибка открытия списка"));
        QVERIFY2(msg.text.contains(listPath()), qPrintable(msg.text));
        // A refused load empties the model, taking the count from 1 to 0, while a refused save
        // leaves the unsaved subject in it.
        QCOMPARE(model.SubjectCount, int16_t(0));
    }
    QCOMPARE(readAll(listPath()), old);
    QVERIFY(QFile::exists(lockPath));
    QVERIFY(!QFile::exists(listPath() + QStringLiteral(".bak")));
    if (otherMachine)
        QFile::remove(lockPath);
}

void ListFileTest::staleLockIsTakenOver_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("ageSeconds");

    // What a copy on this machine leaves when it is killed: its own record, with its process
    // gone. The record is taken from a lock this program makes, with the number of a child that was
    // killed.
    const qint64 pid = Fixtures::endedProcessId();
    QVERIFY(pid > 0);
    const QString probe = m_tests.filePath(QStringLiteral("probe.lock"));
    QByteArray own;
    {
        QLockFile lock(probe);
        QVERIFY(lock.tryLock());
        own = readAll(probe);
    }
    const QByteArray dead = QByteArray::number(pid) + own.mid(own.indexOf('\n'));
    QTest::newRow("copy on this machine that no longer runs") << dead << 0;
    QTest::newRow("record cut short, long ago")
        << QByteArray() << ListLock::StaleAfterMs / 1000 + 5;
}

void ListFileTest::staleLockIsTakenOver()
{
    QFETCH(QByteArray, content);
    QFETCH(int, ageSeconds);
    const QByteArray old = Fixtures::listFile({ QStringLiteral("Старый") }, {});
    QVERIFY(Fixtures::writeList(old));
    const QString lockPath = ListLock::pathFor(listPath());
    {
        QFile lock(lockPath);
        QVERIFY(lock.open(QIODevice::WriteOnly));
        QCOMPARE(lock.write(content), content.size());
        // Flushed before the time is set, since bytes written on closing would stamp the file with
        // the present time again.
        QVERIFY(lock.flush());
        const QDateTime then = QDateTime::currentDateTime().addSecs(-ageSeconds);
        QVERIFY(lock.setFileTime(then, QFileDevice::FileModificationTime));
    }
    CatalogueModel model;
    ListFile list(model, m_state, m_dialogs);
    QVERIFY2(list.LoadSpisok(),
        qPrintable(m_dialogs.calls.isEmpty() ? QString() : m_dialogs.calls.first().text));
    QCOMPARE(model.SubjectNames.mid(1), QStringList { QStringLiteral("Старый") });
    model.appendSubject(QStringLiteral("Новый"));
    QVERIFY(list.Save());
    QVERIFY(m_dialogs.calls.isEmpty());
    QCOMPARE(readAll(listPath()),
        Fixtures::listFile({ QStringLiteral("Старый"), QStringLiteral("Новый") }, {}));
    // Every read and save gives the lock up when it ends.
    QVERIFY(!QFile::exists(lockPath));
}

void ListFileTest::remoteLockIsWatchedByOwnClock_data()
{
    QTest::addColumn<int>("stampSeconds"); // the lock's time stamp against this machine's clock
    QTest::newRow("stamp an hour behind") << -3600;
    QTest::newRow("stamp an hour ahead") << 3600;
    QTest::newRow("stamp now") << 0;
}

// A lock of a copy on another machine, whose clock may be anything: taken over only once it has
// stayed the same for StaleAfterMs by this machine's clock, never at once by its time stamp.
void ListFileTest::remoteLockIsWatchedByOwnClock()
{
    QFETCH(int, stampSeconds);
    const QByteArray old = Fixtures::listFile({ QStringLiteral("Старый") }, {});
    QVERIFY(Fixtures::writeList(old));
    const QString lockPath = ListLock::pathFor(listPath());
    const QByteArray record("4242\nerudan\nclassroom-07\n0123456789abcdef\n0f1e2d3c\n");
    QVERIFY(Fixtures::writeFile(m_tests, QStringLiteral("remote.lock"), record).size() > 0);
    QFile::remove(lockPath);
    QVERIFY(QFile::copy(m_tests.filePath(QStringLiteral("remote.lock")), lockPath));
    {
        QFile lock(lockPath);
        QVERIFY(lock.open(QIODevice::ReadWrite));
        QVERIFY(lock.setFileTime(
            QDateTime::currentDateTime().addSecs(stampSeconds), QFileDevice::FileModificationTime));
    }
    // The watch's clock stands still but where the test moves it.
    qint64 movedOn = 0;
    // The lambda refers to a local variable, so the clock is reset below before a failed check can
    // leave the function.
    ListLock::setClock([&movedOn] { return movedOn; });

    CatalogueModel model;
    ListFile list(model, m_state, m_dialogs);
    // The first load meets the lock at time 0 and is refused. One millisecond short of
    // StaleAfterMs the lock still holds; at StaleAfterMs it is taken over, whichever time stamp
    // the row gave it.
    const bool first = list.LoadSpisok();
    movedOn = ListLock::StaleAfterMs - 1;
    const bool early = list.LoadSpisok();
    movedOn = ListLock::StaleAfterMs;
    const bool later = list.LoadSpisok();
    ListLock::setClock({});

    QVERIFY(!first);
    QVERIFY(!early);
    QCOMPARE(m_dialogs.messages().size(), 2);
    QVERIFY(m_dialogs.messages()[0].text.contains(QStringLiteral("другая копия программы")));
    QVERIFY(later);
    QCOMPARE(model.SubjectNames.mid(1), QStringList { QStringLiteral("Старый") });
    QCOMPARE(readAll(listPath()), old);
    QVERIFY(!QFile::exists(lockPath));
}

void ListFileTest::readOnlyFolderIsReadWithoutALock()
{
#ifndef Q_OS_UNIX
    QSKIP("needs Unix permissions");
#else
    if (geteuid() == 0)
        QSKIP("root may write into any folder");
    const QByteArray shared = Fixtures::listFile({ QStringLiteral("Физика") }, {});
    QVERIFY(Fixtures::writeList(shared));
    const QString folder = QFileInfo(listPath()).absolutePath();
    // Without the write bit no lock file can be made in the folder. The execute bit is needed to
    // reach the files in it.
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner;
    QVERIFY(QFile::setPermissions(folder, readOnly));
    CatalogueModel model;
    ListFile list(model, m_state, m_dialogs);
    const bool loaded = list.LoadSpisok();
    model.ListChanged = 1;
    const bool saved = list.Save();
    // Write access comes back before the checks, so that init() can empty the folder for the next
    // test even if one of them fails.
    QFile::setPermissions(folder, readOnly | QFile::WriteOwner);

    // Students who may only read the classroom's folder still open its catalogue.
    QVERIFY(loaded);
    QCOMPARE(model.SubjectNames.mid(1), QStringList { QStringLiteral("Физика") });
    QVERIFY(!saved);
    QCOMPARE(m_dialogs.messages().size(), 1);
    QCOMPARE(m_dialogs.messages()[0].title, QStringLiteral("Ошибка сохранения списка"));
    QCOMPARE(model.ListChanged, uint8_t(1));
    QCOMPARE(readAll(listPath()), shared);
#endif
}

ERUDAN_TEST_GUILESS_MAIN(ListFileTest)

#include "tst_listfile.moc"
