// erudan-check and the program agree: every file the program refuses the checker reports as an
// error, and every file the checker passes without one the program loads. Also what the command
// line promises: its exit statuses, its usage errors, and no password in any output.
#include "catalogue/CatalogueModel.h"
#include "catalogue/ListFile.h"
#include "checker/CatalogueCheck.h"
#include "core/Cp1251.h"
#include "core/GlobalModul.h"
#include "core/RunState.h"
#include "core/Version.h"
#include "runner/TestFile.h"
#include "runner/TestFileCheck.h"
#include "support/CheckerFixtures.h"
#include "support/Fixtures.h"
#include "support/ScriptedDialogs.h"
#include "support/TestMain.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace CheckerFixtures;

namespace {

const QString Checker = QStringLiteral(ERUDAN_BINARY_DIR "/erudan-check" ERUDAN_EXE_SUFFIX);

struct Run
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// addressSpace: a limit of the checker's address space in bytes, 0 for none.
Run runChecker(const QStringList &arguments, qint64 addressSpace = 0)
{
    QProcess process;
#ifdef Q_OS_UNIX
    if (addressSpace > 0) {
        process.setChildProcessModifier([addressSpace] {
            const rlimit limit { rlim_t(addressSpace), rlim_t(addressSpace) };
            setrlimit(RLIMIT_AS, &limit);
        });
    }
#else
    Q_UNUSED(addressSpace);
#endif
    process.start(Checker, arguments);
    Run run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

bool programLoads(const QString &path)
{
    RunState run;
    TestFile test;
    return bool(test.load(path, run));
}

bool programReadsList(const QString &path)
{
    CatalogueModel model;
    GlobalModul state;
    ScriptedDialogs dialogs;
    ListFile list(model, state, dialogs);
    return list.readBytes(Fixtures::readAll(path));
}

QStringList corpus(const QStringList &folders, const QStringList &patterns)
{
    QStringList paths;
    for (const QString &folder : folders) {
        const QDir dir(QStringLiteral(ERUDAN_SOURCE_DIR "/") + folder);
        for (const QString &name : dir.entryList(patterns, QDir::Files))
            paths << dir.filePath(name);
    }
    return paths;
}

const QStringList TestFolders { QStringLiteral("tests/data/hostile"),
    QStringLiteral("fuzz/corpus/fuzz_testfile"), QStringLiteral("fuzz/corpus/fuzz_record") };

} // namespace

class CheckerAgreementTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void testFilesAgree_data();
    void testFilesAgree();
    void cutAndChangedFilesAgree();
    void listFilesAgree_data();
    void listFilesAgree();
    void exitStatus_data();
    void exitStatus();
    void usageErrors_data();
    void usageErrors();
    void helpAndVersion();
    void catalogueAndItsTests();
    void jsonHasTheSameFindings();
    void passwordNeverShown();
    void windowsPictureNamesAreClean();
    void boundedOnHostileInputs();
    void textCannotForgeLines();
    void unwrittenReportIsAnError();
    void nameThatIsNoText();
    void linkedListIsNotRead();

private:
    QTemporaryDir m_dir;
};

void CheckerAgreementTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(QFileInfo(Checker).isExecutable(), qPrintable(Checker));
}

void CheckerAgreementTest::testFilesAgree_data()
{
    QTest::addColumn<QString>("path");
    const QStringList paths = corpus(TestFolders, { QStringLiteral("*") });
    QVERIFY(paths.size() >= 10);
    for (const QString &path : paths)
        QTest::newRow(qPrintable(QFileInfo(path).fileName())) << path;
}

// In the library and through the program erudan-check itself.
void CheckerAgreementTest::testFilesAgree()
{
    QFETCH(QString, path);
    const bool loads = programLoads(path);
    TableFonts fonts;
    TestFileCheck check(fonts);
    QCOMPARE(hasError(check.check(path)), !loads);
    const Run run = runChecker({ path });
    QCOMPARE(run.status == 2, !loads);
    QVERIFY(run.status >= 0 && run.status <= 2);
}

// Every prefix of a sample test and every byte of it replaced by a quote, a comma, a line end
// or a letter: files the editor never writes, at every place.
void CheckerAgreementTest::cutAndChangedFilesAgree()
{
    const QByteArray sample
        = Fixtures::readAll(QStringLiteral(ERUDAN_SOURCE_DIR "/examples/biology.tst"));
    QVERIFY(sample.size() > 100);
    const QString path = m_dir.filePath(QStringLiteral("changed.tst"));
    TableFonts fonts;
    TestFileCheck check(fonts);
    int refused = 0;
    auto agree = [&](const QByteArray &bytes) {
        Fixtures::writeFile(m_dir, QStringLiteral("changed.tst"), bytes);
        const bool loads = programLoads(path);
        refused += loads ? 0 : 1;
        return hasError(check.check(path)) == !loads;
    };
    for (qsizetype n = 0; n < sample.size(); ++n)
        QVERIFY2(agree(sample.left(n)), qPrintable(QStringLiteral("cut at %1").arg(n)));
    for (qsizetype i = 0; i < sample.size(); i += 3) {
        for (char c : { '"', ',', '\n', 'x' }) {
            QByteArray bytes = sample;
            bytes[i] = c;
            QVERIFY2(agree(bytes), qPrintable(QStringLiteral("byte %1 made %2").arg(i).arg(c)));
        }
    }
    QVERIFY(refused > sample.size() / 2);
}

void CheckerAgreementTest::listFilesAgree_data()
{
    QTest::addColumn<QString>("path");
    // The fuzzer names the inputs it keeps by their contents, without a suffix.
    const QStringList paths
        = corpus({ QStringLiteral("tests/data/hostile") }, { QStringLiteral("*.dat") })
        + corpus({ QStringLiteral("fuzz/corpus/fuzz_listfile") }, { QStringLiteral("*") });
    QVERIFY(paths.size() >= 5);
    for (const QString &path : paths)
        QTest::newRow(qPrintable(QFileInfo(path).fileName())) << path;
}

void CheckerAgreementTest::listFilesAgree()
{
    QFETCH(QString, path);
    CatalogueCheck check;
    QCOMPARE(hasError(check.check(path)), !programReadsList(path));
}

void CheckerAgreementTest::exitStatus_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");
    Fixtures::Test test;
    test.questions = { Fixtures::Question(), Fixtures::Question() };
    QTest::newRow("notes only") << Fixtures::testFile(test) << 0;
    test.timeLimit = -1;
    QTest::newRow("a warning") << Fixtures::testFile(test) << 1;
    QTest::newRow("an error") << Fixtures::testFile(test).left(40) << 2;
}

void CheckerAgreementTest::exitStatus()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    const QString path = Fixtures::writeFile(m_dir, QStringLiteral("status.tst"), bytes);
    const Run run = runChecker({ path });
    QCOMPARE(run.status, status);
    QVERIFY(run.err.isEmpty());
    // One line per finding, each in the compilers' form, then the summary line.
    const QStringList lines
        = QString::fromUtf8(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY(lines.size() >= 2);
    const QRegularExpression form(QStringLiteral("^") + QRegularExpression::escape(path)
        + QStringLiteral("(:\\d+: (ошибка|предупреждение)|: заметка): \\S"));
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        QVERIFY2(form.match(lines.at(i)).hasMatch(), qPrintable(lines.at(i)));
    QVERIFY(lines.last().startsWith(path + QStringLiteral(": ")));
}

void CheckerAgreementTest::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("nothing to check") << QStringList();
    QTest::newRow("unknown option")
        << QStringList { QStringLiteral("--strict"), QStringLiteral("a.tst") };
    QTest::newRow("catalogue twice")
        << QStringList { QStringLiteral("--catalogue"), QStringLiteral("--catalogue") };
    QTest::newRow("empty catalogue path") << QStringList { QStringLiteral("--catalogue=") };
}

void CheckerAgreementTest::usageErrors()
{
    QFETCH(QStringList, arguments);
    const Run run = runChecker(arguments);
    QCOMPARE(run.status, 64);
    QVERIFY(run.out.isEmpty());
    QCOMPARE(run.err.count('\n'), 1);
    QVERIFY(run.err.startsWith("erudan-check: "));
}

void CheckerAgreementTest::helpAndVersion()
{
    const Run help = runChecker({ QStringLiteral("--help") });
    QCOMPARE(help.status, 0);
    QVERIFY(QString::fromUtf8(help.out).startsWith(QStringLiteral("Использование: erudan-check")));
    const Run version = runChecker({ QStringLiteral("--version") });
    QCOMPARE(version.status, 0);
    const QList<QByteArray> lines = version.out.split('\n');
    QCOMPARE(lines.first(), "erudan-check " + Version::number());
    QVERIFY(version.out.contains("GPL-3.0-or-later"));
    QVERIFY(version.out.endsWith('\n'));
}

// --catalogue with a folder, a file and nothing (the program's own place: the folder the setting
// names, else the default one), then each named test.
void CheckerAgreementTest::catalogueAndItsTests()
{
    Fixtures::Test test;
    test.questions = { Fixtures::Question(), Fixtures::Question() };
    test.timeLimit = -1; // a warning in the test, none in the list
    const QString testPath
        = Fixtures::writeFile(m_dir, QStringLiteral("cat/тест.tst"), Fixtures::testFile(test));
    const QByteArray list
        = "1\r\n\"Алгебра\"\r\n1\r\n\"Тест\"\r\n\"" + Fixtures::cp1251(testPath) + "\"\r\n0\r\n";
    const QString listPath = Fixtures::writeFile(m_dir, QStringLiteral("cat/spisok.dat"), list);
    const QString home = m_dir.filePath(QStringLiteral("home"));
    const QString homeList
        = Fixtures::writeFile(m_dir, QStringLiteral("home/erudan/spisok.dat"), list);
    // The setting moves the catalogue away from the default folder, which holds none here.
    const QString config = m_dir.filePath(QStringLiteral("config"));
    Fixtures::writeFile(m_dir, QStringLiteral("config/erudan/erudan.conf"),
        "[Catalogue]\nFolder=" + m_dir.filePath(QStringLiteral("cat")).toUtf8() + "\n");
    // A share that is not mounted: the program takes the list in the default folder instead.
    const QString unmounted = m_dir.filePath(QStringLiteral("unmounted"));
    const QString badConfig = m_dir.filePath(QStringLiteral("bad-config"));
    Fixtures::writeFile(m_dir, QStringLiteral("bad-config/erudan/erudan.conf"),
        "[Catalogue]\nFolder=" + unmounted.toUtf8() + "\n");
    // An unquoted comma: QSettings reads a list of two texts, no folder.
    const QString commaFolder = m_dir.filePath(QStringLiteral("Тесты, 5 класс"));
    const QString commaConfig = m_dir.filePath(QStringLiteral("comma-config"));
    Fixtures::writeFile(m_dir, QStringLiteral("comma-config/erudan/erudan.conf"),
        "[Catalogue]\nFolder=" + commaFolder.toUtf8() + "\n");

    struct Case
    {
        QStringList arguments;
        QString dataHome;
        QString configHome; // empty: the suite's own, which names no folder
        QString checked;
        QString unusable; // the folder the report names as unusable, if any
    };
    const QString nowhere = m_dir.filePath(QStringLiteral("nowhere"));
    for (const Case &c : {
             Case { { QStringLiteral("--catalogue"), m_dir.filePath(QStringLiteral("cat")) }, home,
                 QString(), listPath, QString() },
             Case { { QStringLiteral("--catalogue=") + listPath }, home, QString(), listPath,
                 QString() },
#ifndef Q_OS_WIN // where the default folder and the setting are not XDG ones
             Case { { QStringLiteral("--catalogue") }, home, QString(), homeList, QString() },
             Case { { QStringLiteral("--catalogue") }, nowhere, config, listPath, QString() },
             Case { { QStringLiteral("--catalogue") }, home, badConfig, homeList, unmounted },
             Case { { QStringLiteral("--json"), QStringLiteral("--catalogue") }, home, badConfig,
                 homeList, unmounted },
             Case { { QStringLiteral("--catalogue") }, home, commaConfig, homeList, commaFolder },
#endif
         }) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), c.dataHome);
        if (!c.configHome.isEmpty())
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), c.configHome);
        process.setProcessEnvironment(env);
        process.start(Checker, c.arguments);
        QVERIFY2(process.waitForFinished(60000), qPrintable(process.errorString()));
        const QByteArray out = process.readAllStandardOutput();
        QCOMPARE(process.exitCode(), 1);
        if (c.arguments.first() == QLatin1String("--json")) {
            const QJsonArray files
                = QJsonDocument::fromJson(out)[QStringLiteral("files")].toArray();
            QCOMPARE(files.size(), 2);
            QCOMPARE(files.at(0)[QStringLiteral("file")].toString(), c.checked);
            const QJsonArray findings = files.at(0)[QStringLiteral("findings")].toArray();
            const auto unusable = std::find_if(findings.begin(), findings.end(), [](auto f) {
                return f[QStringLiteral("code")] == QLatin1String("catalogue-folder-unusable");
            });
            QVERIFY(unusable != findings.end());
            QCOMPARE((*unusable)[QStringLiteral("severity")].toString(), QStringLiteral("warning"));
            continue;
        }
        const QString text = QString::fromUtf8(out);
        QVERIFY2(text.contains(c.checked + QStringLiteral(": заметка: предметов 1, тестов 1")),
            qPrintable(text));
        QVERIFY2(
            text.contains(testPath + QStringLiteral(":5: предупреждение: ")), qPrintable(text));
        const QString unusable = c.checked + QStringLiteral(": предупреждение: папка «");
        QCOMPARE(text.contains(unusable), !c.unusable.isEmpty());
        if (!c.unusable.isEmpty()) {
            QVERIFY2(text.contains(unusable + c.unusable + QStringLiteral("»")), qPrintable(text));
            QVERIFY2(text.contains(c.unusable == commaFolder
                             ? QStringLiteral("заключите путь в двойные кавычки")
                             : QStringLiteral("отсутствует или недоступна")),
                qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("в папке «") + QFileInfo(homeList).path()),
                qPrintable(text));
        }
    }
#ifndef Q_OS_WIN
    // A user who never opened the catalogue: the list is missing, and no folder is made for it.
    const QString fresh = m_dir.filePath(QStringLiteral("fresh"));
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), fresh);
    process.setProcessEnvironment(env);
    process.start(Checker, { QStringLiteral("--catalogue") });
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 2);
    QVERIFY2(process.readAllStandardOutput().startsWith(QByteArray(
                 QFile::encodeName(fresh) + "/erudan/spisok.dat: ошибка: файл не найден\n")),
        "the missing list");
    QVERIFY(!QFileInfo::exists(fresh));
#endif
}

void CheckerAgreementTest::jsonHasTheSameFindings()
{
    Fixtures::Test test;
    Fixtures::Question q;
    q.rightAnswer = 1;
    q.answers = { QStringLiteral("Да"), QStringLiteral("Нет") };
    test.questions = { q, q };
    test.questions[1].rightAnswer = 3; // hidden: two answers shown
    const QString path
        = Fixtures::writeFile(m_dir, QStringLiteral("json.tst"), Fixtures::testFile(test));
    const Run text = runChecker({ path });
    const Run json = runChecker({ QStringLiteral("--json"), path });
    QCOMPARE(json.status, text.status);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.out, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(doc[QStringLiteral("status")].toInt(), 1);
    const QJsonArray files = doc[QStringLiteral("files")].toArray();
    QCOMPARE(files.size(), 1);
    const QJsonArray findings = files.at(0)[QStringLiteral("findings")].toArray();
    const QStringList textLines
        = QString::fromUtf8(text.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(findings.size(), textLines.size() - 1);
    bool hidden = false;
    for (const QJsonValue &v : findings) {
        const QJsonObject f = v.toObject();
        QCOMPARE(f[QStringLiteral("file")].toString(), path);
        QVERIFY(textLines.contains(
            QStringLiteral("%1%2: %3: %4")
                .arg(path,
                    f[QStringLiteral("line")].isNull()
                        ? QString()
                        : QStringLiteral(":%1").arg(f[QStringLiteral("line")].toInt()),
                    f[QStringLiteral("severity")].toString() == QLatin1String("note")
                        ? QStringLiteral("заметка")
                        : QStringLiteral("предупреждение"),
                    f[QStringLiteral("message")].toString())));
        if (f[QStringLiteral("code")].toString() == QLatin1String("right-answer-hidden")) {
            hidden = true;
            QCOMPARE(f[QStringLiteral("line")].toInt(), paramLine(2, 2, TestFile::RightAnswer));
            QCOMPARE(f[QStringLiteral("question")].toInt(), 2);
            QCOMPARE(f[QStringLiteral("severity")].toString(), QStringLiteral("warning"));
        }
    }
    QVERIFY(hidden);
}

// A known password, and its codes, appear in no output of any kind: a clean test, one with
// warnings, one refused for a password code, one cut off among the codes, through a catalogue,
// as text and as JSON.
void CheckerAgreementTest::passwordNeverShown()
{
    const QString password = QStringLiteral("ЁжЩяю");
    QList<int> codes;
    for (QChar c : password)
        codes << Cp1251::codeOf(c);
    QCOMPARE(codes, (QList<int> { 168, 230, 217, 255, 254 }));

    Fixtures::Test test;
    test.title = QStringLiteral("Закрытый");
    test.passwordOn = 1;
    test.password = password;
    test.questions = { Fixtures::Question(), Fixtures::Question() };
    const QByteArray clean = Fixtures::testFile(test);
    test.timeLimit = -3;
    test.askCount = 9;
    const QByteArray warned = Fixtures::testFile(test);
    QList<QByteArray> fields = clean.split('\n');
    fields[headerLine(9) - 1] = "1e9\r"; // the fourth code cannot be typed; the others stand
    const QByteArray untypable = fields.join('\n');
    const QByteArray cut = clean.left(clean.indexOf("255") + 3);

    QStringList paths;
    for (const auto &[name, bytes] : { std::pair { "clean", clean }, std::pair { "warned", warned },
             std::pair { "untypable", untypable }, std::pair { "cut", cut } })
        paths << Fixtures::writeFile(
            m_dir, QStringLiteral("password/%1.tst").arg(QString::fromLatin1(name)), bytes);
    QByteArray list = "1\r\n\"Закрытые\"\r\n" + QByteArray::number(paths.size()) + "\r\n";
    for (const QString &path : paths)
        list += "\"Закрытый\"\r\n\"" + Fixtures::cp1251(path) + "\"\r\n0\r\n";
    const QString listPath
        = Fixtures::writeFile(m_dir, QStringLiteral("password/spisok.dat"), list);

    QList<QStringList> runs;
    for (const QString &path : paths) {
        runs << QStringList { path } << QStringList { QStringLiteral("--json"), path };
    }
    runs << QStringList { QStringLiteral("--catalogue=") + listPath }
         << QStringList { QStringLiteral("--json"), QStringLiteral("--catalogue=") + listPath };
    QSet<int> statuses;
    for (const QStringList &arguments : runs) {
        const Run run = runChecker(arguments);
        statuses.insert(run.status);
        const QByteArray all = run.out + run.err;
        QVERIFY(!all.isEmpty());
        const QString text = QString::fromUtf8(all);
        QVERIFY2(!text.contains(password, Qt::CaseInsensitive), qPrintable(arguments.join(' ')));
        QVERIFY(!all.contains(Fixtures::cp1251(password)));
        for (int code : codes) {
            const QRegularExpression number(QStringLiteral("(?<![0-9.])%1(?![0-9])").arg(code));
            QVERIFY2(!number.match(text).hasMatch(),
                qPrintable(
                    QStringLiteral("%1 in the output of %2").arg(code).arg(arguments.join(' '))));
        }
    }
    QCOMPARE(statuses, (QSet<int> { 0, 1, 2 }));
}

// The sample test as the editor on Windows leaves it: its pictures in a folder of their own,
// named with backslashes and in other letter case than on disk. The program shows every picture,
// so the checker only notes how each was found.
void CheckerAgreementTest::windowsPictureNamesAreClean()
{
    const QDir examples(QStringLiteral(ERUDAN_SOURCE_DIR "/examples"));
    QByteArray test = Fixtures::readAll(examples.filePath(QStringLiteral("geometry.tst")));
    const QByteArray folder = Fixtures::cp1251(QStringLiteral("Рисунки"));
    QCOMPARE(test.count("\"geometry_"), 5);
    test.replace("\"geometry_", QByteArray("\"" + folder + "\\Geometry_"));
    const QString path = Fixtures::writeFile(m_dir, QStringLiteral("old/geometry.tst"), test);
    for (const QString &name : examples.entryList({ QStringLiteral("geometry_*") })) {
        Fixtures::writeFile(m_dir, QStringLiteral("old/рисунки/") + name,
            Fixtures::readAll(examples.filePath(name)));
    }
    const Run run = runChecker({ path });
    const QString out = QString::fromUtf8(run.out);
    QCOMPARE(run.status, 0);
#ifdef Q_OS_WIN // where such a name is found as written
    const QString notes = QStringLiteral("4 заметки");
#else
    const QString notes = QStringLiteral("9 заметок"); // 4 and one for each picture
    QVERIFY2(
        out.contains(path
            + QStringLiteral(":4: заметка: вопрос 2, рисунок «Рисунки\\Geometry_square.bmp» "
                             "найден только после замены \\ на / и без учёта регистра букв: ")),
        qPrintable(out));
#endif
    QVERIFY2(out.endsWith(path + QStringLiteral(": 0 ошибок, 0 предупреждений, %1\n").arg(notes)),
        qPrintable(out));
}

// Under a limit of 150 MB of address space (the loader needs less than 15 MB of memory for
// either): a 3 GB sparse test file, which the loader refuses after its first megabyte, and a list
// of 32767 records of missing tests, each found once, the first 100 shown.
void CheckerAgreementTest::boundedOnHostileInputs()
{
#ifndef Q_OS_UNIX
    QSKIP("the address space is limited with setrlimit");
#else
    constexpr qint64 Limit = 150'000'000;
    const QString sparse = m_dir.filePath(QStringLiteral("sparse.tst"));
    {
        QFile f(sparse);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(qint64(3) << 30));
    }
    const Run big = runChecker({ sparse }, Limit);
    QCOMPARE(big.status, 2);
    QCOMPARE(QString::fromUtf8(big.out),
        sparse + QStringLiteral(":1: ошибка: название теста: поле длиннее 1048576 символов\n")
            + sparse + QStringLiteral(": 1 ошибка, 0 предупреждений, 0 заметок\n"));

    const QString list = Fixtures::writeFile(
        m_dir, QStringLiteral("hostile/spisok.dat"), missingTestsList(32767, 8, 40));
    const Run text = runChecker({ QStringLiteral("--catalogue=") + list }, Limit);
    QCOMPARE(text.status, 1);
    const QStringList lines = QString::fromUtf8(text.out).split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 100 + 3 + 1);
    QCOMPARE(lines.at(0),
        list + QStringLiteral(":5: предупреждение: запись 1: файл теста «/nowhere/")
            + QString(18, QLatin1Char('p'))
            + QStringLiteral("/00000000.tst» не найден или не читается; программа предупредит об "
                             "этом при каждом открытии списка"));
    QCOMPARE(lines.mid(100),
        (QStringList { list + QStringLiteral(": заметка: предметов 1, тестов 32767"),
            list
                + QStringLiteral(": ещё 32667 предупреждений вида catalogue-test-missing (показаны "
                                 "первые 100)"),
            list + QStringLiteral(": 0 ошибок, 32767 предупреждений, 1 заметка"), QString() }));

    const Run json
        = runChecker({ QStringLiteral("--json"), QStringLiteral("--catalogue=") + list }, Limit);
    QCOMPARE(json.status, 1);
    const QJsonArray files = QJsonDocument::fromJson(json.out)[QStringLiteral("files")].toArray();
    QCOMPARE(files.size(), 1);
    QCOMPARE(files.at(0)[QStringLiteral("warnings")].toInt(), 32767);
    QCOMPARE(files.at(0)[QStringLiteral("findings")].toArray().size(), 101);
    const QJsonArray omitted = files.at(0)[QStringLiteral("omitted")].toArray();
    QCOMPARE(omitted.size(), 1);
    QCOMPARE(
        omitted.at(0)[QStringLiteral("code")].toString(), QStringLiteral("catalogue-test-missing"));
    QCOMPARE(omitted.at(0)[QStringLiteral("count")].toInt(), 32667);
#endif
}

// A title that carries a line end, a forged finding and a terminal's control sequence, in a file
// whose name has a line end of its own: every control character shows as an escape, so the
// report has its two lines per finding and no more.
void CheckerAgreementTest::textCannotForgeLines()
{
    Fixtures::Test test;
    test.title = QStringLiteral("Тест\r\nfile.tst:1: ошибка: подделка\x1b[2K\t\x7f");
    test.questions = { Fixtures::Question(), Fixtures::Question() };
#ifdef Q_OS_WIN // where no file name holds a line end
    const QString name = QStringLiteral("forged.tst");
    const QString shown = m_dir.filePath(name);
#else
    const QString name = QStringLiteral("forged\n.tst");
    const QString shown = m_dir.filePath(QStringLiteral("forged\\n.tst"));
#endif
    const QString path = Fixtures::writeFile(m_dir, name, Fixtures::testFile(test));
    const Run run = runChecker({ path });
    QCOMPARE(run.status, 0);
    const QStringList lines = QString::fromUtf8(run.out).split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 4 + 1 + 1);
    QCOMPARE(lines.at(0),
        shown
            + QStringLiteral(": заметка: название «Тест\\r\\nfile.tst:1: ошибка: подделка\\x1b[2K"
                             "\\t\\x7f»"));
    QCOMPARE(lines.at(4), shown + QStringLiteral(": 0 ошибок, 0 предупреждений, 4 заметки"));
}

// Standard output on a full disk, or closed: exit status 74 and one line on standard error.
void CheckerAgreementTest::unwrittenReportIsAnError()
{
#ifndef Q_OS_UNIX
    QSKIP("/dev/full and a closed standard output are Unix matters");
#else
    Fixtures::Test test;
    test.questions = { Fixtures::Question(), Fixtures::Question() };
    const QString path
        = Fixtures::writeFile(m_dir, QStringLiteral("full.tst"), Fixtures::testFile(test));
    QProcess full;
    full.setStandardOutputFile(QStringLiteral("/dev/full"));
    full.start(Checker, { path });
    QVERIFY(full.waitForFinished(60000));
    QCOMPARE(full.exitCode(), 74);
    const QByteArray fullErr = full.readAllStandardError();
    QCOMPARE(fullErr.count('\n'), 1);
    QVERIFY2(fullErr.startsWith("erudan-check: отчёт не записан: "), fullErr.constData());

    QProcess closed;
    closed.start(QStringLiteral("/bin/sh"),
        { QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$1\" >&-"), Checker, path });
    QVERIFY(closed.waitForFinished(60000));
    QCOMPARE(closed.exitCode(), 74);
    QCOMPARE(closed.readAllStandardError().count('\n'), 1);
#endif
}

// A test and a list in a folder, named by bytes that are no UTF-8 (names copied from an old
// system), with a picture beside the test: found, the picture too, and named with those bytes
// escaped.
void CheckerAgreementTest::nameThatIsNoText()
{
#ifndef Q_OS_LINUX
    QSKIP("names that are no text are made and reached through Linux's /proc");
#else
    Fixtures::Test test;
    test.questions = { Fixtures::Question(), Fixtures::Question() };
    test.questions[1].kind = 1;
    test.questions[1].picture = QStringLiteral("рис.png");
    test.questions[1].pictureWidth = 1500;
    test.questions[1].pictureHeight = 1000;
    const QByteArray folder = QFile::encodeName(m_dir.path()) + "/\xcf\xf0";
    const QByteArray file = folder + "/\xf2\xe5\xf1\xf2.tst"; // "Пр/тест.tst" in code page 1251
    const QByteArray picture = folder + "/" + QFile::encodeName(QStringLiteral("рис.png"));
    const QByteArray list = folder + "/spisok.dat";
    QVERIFY(::mkdir(folder.constData(), 0700) == 0);
    // Qt cannot name these files to remove them with the scratch folder.
    const auto removed = qScopeGuard([&] {
        for (const QByteArray &path : { file, picture, list })
            ::unlink(path.constData());
        ::rmdir(folder.constData());
    });
    auto write = [](const QByteArray &path, const QByteArray &bytes) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        const bool written
            = fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
        return ::close(fd) == 0 && written;
    };
    QVERIFY(write(file, Fixtures::testFile(test)));
    QVERIFY(write(picture,
        Fixtures::readAll(QStringLiteral(ERUDAN_SOURCE_DIR "/tests/data/hostile/tiny.png"))));
    QVERIFY(write(list, Fixtures::cp1251(QStringLiteral("1\r\n\"Алгебра\"\r\n0\r\n"))));

    // QProcess passes its arguments as text: the shell makes the bytes.
    auto check = [&](const QString &option, const QString &octal) {
        QProcess process;
        process.start(QStringLiteral("/bin/sh"),
            { QStringLiteral("-c"), QStringLiteral("exec \"$0\" $1 \"$2$(printf \"$3\")\""),
                Checker, option, m_dir.path(), octal });
        process.waitForFinished(60000);
        return std::pair { process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()) };
    };
    const QString shownFolder = m_dir.path() + QStringLiteral("/\\xcf\\xf0");
    const auto [status, out]
        = check(QString(), QStringLiteral("/\\317\\360/\\362\\345\\361\\362.tst"));
    QCOMPARE(status, 0);
    QVERIFY2(
        out.endsWith(shownFolder
            + QStringLiteral("/\\xf2\\xe5\\xf1\\xf2.tst: 0 ошибок, 0 предупреждений, 4 заметки\n")),
        qPrintable(out));
    const auto [listStatus, listOut]
        = check(QStringLiteral("--catalogue"), QStringLiteral("/\\317\\360"));
    QCOMPARE(listStatus, 0);
    QVERIFY2(listOut.endsWith(shownFolder
                 + QStringLiteral("/spisok.dat: 0 ошибок, 0 предупреждений, 2 заметки\n")),
        qPrintable(listOut));
#endif
}

// The program never reads its list through a link (another user of a shared folder may plant
// one); the checker says so instead of checking the file the link names. Named as text and,
// on Linux, by bytes that are no text; given as the file and as its folder.
void CheckerAgreementTest::linkedListIsNotRead()
{
#ifndef Q_OS_UNIX
    QSKIP("symbolic links are a Unix matter here");
#else
    const QString target = Fixtures::writeFile(m_dir, QStringLiteral("elsewhere.dat"),
        Fixtures::cp1251(QStringLiteral("1\r\n\"Алгебра\"\r\n0\r\n")));
    QList<QByteArray> folders { QFile::encodeName(m_dir.filePath(QStringLiteral("linked"))) };
#ifdef Q_OS_LINUX
    folders << QFile::encodeName(m_dir.path()) + "/\xcf\xf0"; // "Пр" in code page 1251
#endif
    // The bytes as printf makes them again: QProcess passes its arguments as text.
    auto octal = [](const QByteArray &bytes) {
        QString out;
        for (const char c : bytes) {
            const auto u = uchar(c);
            out += u > 32 && u < 127 && c != '\\' && c != '%'
                ? QString(QLatin1Char(c))
                : QStringLiteral("\\%1").arg(uint(u), 3, 8, QLatin1Char('0'));
        }
        return out;
    };
    for (const QByteArray &folder : folders) {
        const QByteArray link = folder + "/spisok.dat";
        QVERIFY(::mkdir(folder.constData(), 0700) == 0);
        QVERIFY(::symlink(QFile::encodeName(target).constData(), link.constData()) == 0);
        const auto removed = qScopeGuard([&] {
            ::unlink(link.constData());
            ::rmdir(folder.constData());
        });
        for (const QByteArray &given : { link, folder }) {
            QProcess process;
            process.start(QStringLiteral("/bin/sh"),
                { QStringLiteral("-c"),
                    QStringLiteral("exec \"$0\" --json \"--catalogue=$(printf \"$1\")\""), Checker,
                    octal(given) });
            QVERIFY(process.waitForFinished(60000));
            const QByteArray out = process.readAllStandardOutput();
            QVERIFY2(
                process.exitCode() == 2 && out.contains("\"catalogue-link\""), out.constData());
            // Nothing of the list the link names was read: no subject, no record.
            QVERIFY2(!out.contains("catalogue-contents"), out.constData());
        }
    }
    QCOMPARE(
        Fixtures::readAll(target), Fixtures::cp1251(QStringLiteral("1\r\n\"Алгебра\"\r\n0\r\n")));
#endif
}

ERUDAN_TEST_GUILESS_MAIN(CheckerAgreementTest)
#include "tst_checker_agreement.moc"
