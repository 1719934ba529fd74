// erudan-convert (and the editor's import and export through it) over what a student can hand a
// teacher or plant beside the output: pictures named outside the input's folder, links, pipes,
// files of /proc, deeply nested or endless question files, device names, a full disk.
#include "convert/Converter.h"
#include "formats/PictureSource.h"
#include "formats/QuizTest.h"
#include "platform/CappedRead.h"
#include "runner/TestFile.h"
#include "support/ConvertFixtures.h"
#include "support/Fixtures.h"
#include "support/FullDisk.h"
#include "support/TestMain.h"

#include <QDir>
#include <QDirIterator>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

using ConvertFixtures::tinyPng;

// The codes of the warnings and errors, sorted.
QStringList codesOf(const Converter::Result &r)
{
    QStringList codes = ConvertFixtures::codesOf(r);
    codes.sort();
    return codes;
}

QString messagesOf(const Converter::Result &r)
{
    QStringList all;
    for (const FileReport &file : r.reports) {
        for (const Finding &f : file.findings)
            all << f.message;
    }
    return all.join(u'\n');
}

// Every file and folder under dir, relative to it, sorted; links not followed.
QStringList everythingUnder(const QString &dir)
{
    QStringList all;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        all << QDir(dir).relativeFilePath(it.next());
    all.sort();
    return all;
}

QByteArray repeated(const QByteArray &piece, int times)
{
    QByteArray all;
    for (int i = 0; i < times; ++i)
        all += piece;
    return all;
}

QByteArray nested(int depth)
{
    return repeated("<a>", depth) + repeated("</a>", depth);
}

QByteArray moodleQuiz(const QByteArray &inside)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>" + inside + "</quiz>\n";
}

const QByteArray MoodleQuestion = "<question type=\"multichoice\"><questiontext><text>В?</text>"
                                  "</questiontext><answer fraction=\"100\"><text>а</text></answer>"
                                  "<answer fraction=\"0\"><text>б</text></answer></question>\n";

} // namespace

class ConvertHostileTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void giftPicturesStayInside_data();
    void giftPicturesStayInside();
    void testPicturesStayInside();
    void picturesAreCapped();
    void readsAreCapped_data();
    void readsAreCapped();
    void endlessInputs_data();
    void endlessInputs();
    void deviceNamesInEveryPart_data();
    void deviceNamesInEveryPart();
    void nothingHalfWritten_data();
    void nothingHalfWritten();
};

// A GIFT file in its folder in/, a teacher's file secret.png beside that folder. A picture is
// read only from inside in/ and only when it is a regular file of its own.
void ConvertHostileTest::giftPicturesStayInside_data()
{
    QTest::addColumn<QString>("src"); // SECRET is the full path of secret.png
    QTest::addColumn<QString>("plant"); // what in/рис/planted.png is: link, pipe or none
    QTest::addColumn<QStringList>("codes");
    const QStringList refused { QStringLiteral("picture-refused") };
    QTest::newRow("a picture inside") << "рис/tiny.png"
                                      << "none" << QStringList();
    QTest::newRow("climbing out") << "../secret.png"
                                  << "none" << refused;
    QTest::newRow("climbing out from a subfolder") << "рис/../../secret.png"
                                                   << "none" << refused;
    QTest::newRow("climbing out with backslashes") << "рис\\..\\..\\secret.png"
                                                   << "none" << refused;
    QTest::newRow("climbing to /proc") << "../../../../../../../../../../proc/self/pagemap"
                                       << "none" << refused;
    QTest::newRow("absolute") << "SECRET"
                              << "none" << refused;
    QTest::newRow("a drive letter") << "C:/secret.png"
                                    << "none" << refused;
#ifdef Q_OS_UNIX
    QTest::newRow("a link to the teacher's file") << "рис/planted.png"
                                                  << "link" << refused;
    QTest::newRow("a folder on the way is a link") << "вверх/secret.png"
                                                   << "up" << refused;
    QTest::newRow("a named pipe") << "рис/planted.png"
                                  << "pipe" << refused;
#endif
}

void ConvertHostileTest::giftPicturesStayInside()
{
    QFETCH(QString, src);
    QFETCH(QString, plant);
    QFETCH(QStringList, codes);
    QTemporaryDir dir;
    const QByteArray secret = tinyPng() + "секрет учителя";
    const QString secretPath = Fixtures::writeFile(dir, QStringLiteral("secret.png"), secret);
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("in/рис")));
    Fixtures::writeFile(dir, QStringLiteral("in/рис/tiny.png"), tinyPng());
    const QString planted = dir.filePath(QStringLiteral("in/рис/planted.png"));
#ifdef Q_OS_UNIX
    if (plant == QLatin1String("link"))
        QVERIFY(QFile::link(secretPath, planted));
    if (plant == QLatin1String("up"))
        QVERIFY(QFile::link(dir.path(), dir.filePath(QStringLiteral("in/вверх"))));
    if (plant == QLatin1String("pipe"))
        QCOMPARE(::mkfifo(QFile::encodeName(planted).constData(), 0600), 0);
#endif
    src.replace(QLatin1String("SECRET"), secretPath);
    src.replace(QLatin1String("\\"), QLatin1String("\\\\")); // escaped, as GIFT writes it
    const QString input = Fixtures::writeFile(dir, QStringLiteral("in/урок.gift"),
        "Что это? <img src\\=\"" + src.toUtf8() + "\"> {=Точка ~Круг}\n");
    const QString output = dir.filePath(QStringLiteral("out.tst"));
    const Converter::Result r = Converter::run({ input, output });
    QCOMPARE(codesOf(r), codes);
    QCOMPARE(r.status, codes.isEmpty() ? 0 : 1);
    for (const QString &written : r.written)
        QVERIFY2(!Fixtures::readAll(written).contains("секрет"), qPrintable(written));
    QCOMPARE(r.written.size(), codes.isEmpty() ? 2 : 1);
    if (!codes.isEmpty()) {
        QVERIFY2(
            messagesOf(r).contains(QStringLiteral("не прочитан: ")), qPrintable(messagesOf(r)));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("out"))));
    }
}

// Out of a test, its pictures are read from inside its folder too.
void ConvertHostileTest::testPicturesStayInside()
{
    QTemporaryDir dir;
    Fixtures::writeFile(dir, QStringLiteral("secret.png"), tinyPng() + "секрет учителя");
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("in")));
    Fixtures::Test test;
    test.questions.append(Fixtures::Question());
    test.questions[0].picture = QStringLiteral("../secret.png");
    test.questions[0].kind = 1;
    test.questions[0].pictureHeight = 150;
    test.questions[0].pictureWidth = 150;
    const QString input
        = Fixtures::writeFile(dir, QStringLiteral("in/урок.tst"), Fixtures::testFile(test));
    const Converter::Result r
        = Converter::run({ input, dir.filePath(QStringLiteral("урок.gift")) });
    QCOMPARE(codesOf(r), QStringList { QStringLiteral("picture-refused") });
    QCOMPARE(r.written, QStringList { dir.filePath(QStringLiteral("урок.gift")) });
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("урок"))));
}

// A picture over its cap is not read, nor are the pictures of a file beyond their total: a
// thousand names of large files cannot fill the memory. The files are sparse: only what is read
// takes room.
void ConvertHostileTest::picturesAreCapped()
{
    QTemporaryDir dir;
    const auto sparse = [&dir](const QString &name, qint64 size) {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.resize(size);
    };
    QVERIFY(sparse(QStringLiteral("big.png"), PictureSource::MaxPicture + 1));
    QByteArray text = "Один? <img src\\=\"big.png\"> {=а ~б}\n\nВсе? ";
    const int fit = int(PictureSource::MaxTotal / PictureSource::MaxPicture);
    for (int i = 0; i <= fit; ++i) {
        QVERIFY(sparse(QStringLiteral("p%1.png").arg(i), PictureSource::MaxPicture));
        text += "<img src\\=\"p" + QByteArray::number(i) + ".png\">";
    }
    const QString input
        = Fixtures::writeFile(dir, QStringLiteral("урок.gift"), text + " {=а ~б}\n");
    const Converter::Result r = Converter::run({ input, dir.filePath(QStringLiteral("т.tst")) });
    QCOMPARE(codesOf(r),
        QStringList({ "picture-refused", "picture-refused", "picture-unreadable",
            "pictures-more-than-one" }));
    const QString said = messagesOf(r);
    QVERIFY2(
        said.contains(QStringLiteral("«big.png» не прочитан: он больше 32 МБ")), qPrintable(said));
    QVERIFY2(
        said.contains(
            QStringLiteral("«p%1.png» не прочитан: рисунки файла вместе больше 256 МБ").arg(fit)),
        qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("рисунков %1").arg(fit)), qPrintable(said));
}

// Whatever is read whole is read only from a regular file, without waiting on a pipe, and never
// beyond its cap, whatever size the file claims.
void ConvertHostileTest::readsAreCapped_data()
{
    QTest::addColumn<QString>("path"); // DIR is a folder holding "ten" (10 bytes) and "pipe"
    QTest::addColumn<int>("links"); // Platform::Links
    QTest::addColumn<int>("status"); // Platform::CappedRead::Status
    using Status = Platform::CappedRead::Status;
    const int follow = int(Platform::Links::Follow);
    const int refuse = int(Platform::Links::Refuse);
    QTest::newRow("a regular file") << "DIR/ten" << refuse << int(Status::Ok);
    QTest::newRow("missing") << "DIR/none" << follow << int(Status::Missing);
    QTest::newRow("a folder") << "DIR" << follow << int(Status::Folder);
#ifdef Q_OS_UNIX
    QTest::newRow("a link, followed") << "DIR/link" << follow << int(Status::Ok);
    QTest::newRow("a link, refused") << "DIR/link" << refuse << int(Status::Link);
    QTest::newRow("a named pipe") << "DIR/pipe" << follow << int(Status::NotRegular);
    QTest::newRow("a device") << "/dev/zero" << follow << int(Status::NotRegular);
#endif
#ifdef Q_OS_LINUX
    // A regular file that says it is empty and runs to the end of the address space.
    QTest::newRow("/proc/self/pagemap") << "/proc/self/pagemap" << follow << int(Status::TooLarge);
#endif
}

void ConvertHostileTest::readsAreCapped()
{
    QFETCH(QString, path);
    QFETCH(int, links);
    QFETCH(int, status);
    QTemporaryDir dir;
    Fixtures::writeFile(dir, QStringLiteral("ten"), "0123456789");
#ifdef Q_OS_UNIX
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("ten")), dir.filePath(QStringLiteral("link"))));
    QCOMPARE(
        ::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe"))).constData(), 0600), 0);
#endif
    path.replace(QLatin1String("DIR"), dir.path());
    const Platform::CappedRead read = Platform::readCapped(path, 1 << 20, Platform::Links(links));
    QCOMPARE(int(read.status), status);
    QCOMPARE(read.bytes, read.ok() ? QByteArray("0123456789") : QByteArray());
    QCOMPARE(read.why(1 << 20).isEmpty(), read.ok());
    if (path.startsWith(QLatin1String("/proc"))) {
        // The converter's own input: refused as too large, not read until memory runs out.
        const Converter::Result r
            = Converter::run({ "--from", "gift", path, dir.filePath(QStringLiteral("т.tst")) });
        QCOMPARE(codesOf(r), QStringList { QStringLiteral("input-too-large") });
    }
}

// Files of nothing but nesting or of countless tiny questions are read in bounded memory: the
// nesting is refused, the questions read up to a number, the rest skipped with a warning.
void ConvertHostileTest::endlessInputs_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("moodle-xml: nesting 200 deep inside a question")
        << "урок.xml"
        << moodleQuiz(MoodleQuestion.left(MoodleQuestion.size() - 12) + nested(200) + "</question>")
        << 0 << QStringList();
    QTest::newRow("moodle-xml: nesting 300 deep inside a question")
        << "урок.xml"
        << moodleQuiz(MoodleQuestion.left(MoodleQuestion.size() - 12) + nested(300) + "</question>")
        << 2 << QStringList { "xml-too-deep" };
    QTest::newRow("moodle-xml: nesting 300 deep beside the questions")
        << "урок.xml" << moodleQuiz(MoodleQuestion + nested(300)) << 2
        << QStringList { "xml-too-deep" };
    const int many = QuizNotes::MaxQuestionsRead + 1;
    const QStringList tooMany { "too-many-questions", "too-many-questions-read" };
    QTest::newRow("moodle-xml: one question too many")
        << "урок.xml" << moodleQuiz(repeated(MoodleQuestion, many)) << 1 << tooMany;
    QTest::newRow("gift: one question too many")
        << "урок.gift" << repeated("В? {=а ~б}\n\n", many) << 1 << tooMany;
    QTest::newRow("aiken: one question too many")
        << "урок.txt" << repeated("В?\nA. а\nB. б\nANSWER: A\n\n", many) << 1 << tooMany;
}

void ConvertHostileTest::endlessInputs()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(int, status);
    QFETCH(QStringList, codes);
    QTemporaryDir dir;
    const QString input = Fixtures::writeFile(dir, name, content);
    const QString output = dir.filePath(QStringLiteral("т.tst"));
    const Converter::Result r = Converter::run({ input, output });
    QCOMPARE(codesOf(r), codes);
    QCOMPARE(r.status, status);
    if (status == 2)
        return;
    TestFile test;
    RunState header;
    QVERIFY(test.load(output, header));
    QCOMPARE(header[RunState::QuestionCount].toIndex(), status == 0 ? 1 : TestFile::MaxRows);
    QCOMPARE(test.text(1, 0), QStringLiteral("В?"));
}

// A device name before any dot names the device on Windows, whatever follows it.
void ConvertHostileTest::deviceNamesInEveryPart_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("safe");
    QTest::newRow("before the last dot") << "nul.tar.png"
                                         << "_nul.tar.png";
    QTest::newRow("in the middle") << "рис.con.1.png"
                                   << "рис._con.1.png";
    QTest::newRow("with blanks before the dot") << "AUX .png"
                                                << "_AUX.png";
    QTest::newRow("a blank inside") << "COM1 .x.gif"
                                    << "_COM1 .x.gif";
    QTest::newRow("the console's own names") << "CONIN$.png"
                                             << "_CONIN$.png";
    QTest::newRow("only alike") << "nullы.con1x.png"
                                << "nullы.con1x.png";
}

void ConvertHostileTest::deviceNamesInEveryPart()
{
    QFETCH(QString, name);
    QFETCH(QString, safe);
    QSet<QString> used;
    QCOMPARE(QuizTest::safeFileName(name, tinyPng(), used), safe);
    QCOMPARE(QuizTest::safeFolderName(QFileInfo(name).completeBaseName()),
        QFileInfo(safe).completeBaseName());
}

// Three picture questions into a test, or a test with pictures out to GIFT, where the writing
// fails: nothing of the conversion stays, neither the pictures' folder nor a picture nor a
// temporary file, nor anything through a planted link; and the report says why in Russian.
void ConvertHostileTest::nothingHalfWritten_data()
{
    QTest::addColumn<QString>("way"); // into the test or out to gift
    QTest::addColumn<QString>("trouble");
    QTest::addColumn<QString>("says");
    for (const char *way : { "tst", "gift" }) {
        const QString w = QString::fromLatin1(way);
        QTest::newRow(qPrintable(w + ": the output is a folder")) << w << "output folder"
                                                                  << "— папка";
#ifdef Q_OS_UNIX
        QTest::newRow(qPrintable(w + ": the pictures' folder is a link")) << w << "folder link"
                                                                          << "символьная ссылка";
        QTest::newRow(qPrintable(w + ": a picture's place is a link")) << w << "picture link"
                                                                       << "символьная ссылка";
        QTest::newRow(qPrintable(w + ": the output's place is a link")) << w << "output link"
                                                                        << "символьная ссылка";
        QTest::newRow(qPrintable(w + ": the disk fills after two pictures (a size limit)"))
            << w << "size limit"
            << "диск полон";
        QTest::newRow(qPrintable(w + ": the disk fills after two pictures (a tmpfs)"))
            << w << "tmpfs"
            << "на диске нет места";
#endif
    }
}

void ConvertHostileTest::nothingHalfWritten()
{
    QFETCH(QString, way);
    QFETCH(QString, trouble);
    QFETCH(QString, says);
    QTemporaryDir dir;
    // The third picture is larger than the room left.
    const QByteArray large = tinyPng() + QByteArray(16384, '\0');
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("in")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("out")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("elsewhere")));
    Fixtures::writeFile(dir, QStringLiteral("in/p0.png"), tinyPng());
    Fixtures::writeFile(dir, QStringLiteral("in/p1.png"), tinyPng());
    Fixtures::writeFile(dir, QStringLiteral("in/p2.png"), large);
    const QString victim
        = Fixtures::writeFile(dir, QStringLiteral("elsewhere/victim"), "чужой файл");
    QString input;
    if (way == QLatin1String("tst")) {
        input = Fixtures::writeFile(dir, QStringLiteral("in/урок.gift"),
            "A? <img src\\=\"p0.png\"> {=а ~б}\n\nB? <img src\\=\"p1.png\"> {=а ~б}\n\n"
            "C? <img src\\=\"p2.png\"> {=а ~б}\n");
    } else {
        Fixtures::Test test;
        for (int i = 0; i < 3; ++i) {
            Fixtures::Question q;
            q.picture = QStringLiteral("p%1.png").arg(i);
            q.kind = 1;
            q.pictureHeight = 150;
            q.pictureWidth = 150;
            test.questions.append(q);
        }
        input = Fixtures::writeFile(dir, QStringLiteral("in/урок.tst"), Fixtures::testFile(test));
    }
    const QString outDir = dir.filePath(QStringLiteral("out"));
    const QString output = outDir + QStringLiteral("/урок.") + way;
    const QString pictures = outDir + QStringLiteral("/урок");
    QStringList before;
    Converter::Result r;
    if (trouble == QLatin1String("output folder")) {
        QVERIFY(QDir().mkpath(output));
        before = everythingUnder(outDir);
        r = Converter::run({ input, output });
    }
#ifdef Q_OS_UNIX
    if (trouble == QLatin1String("folder link")) {
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("elsewhere")), pictures));
    } else if (trouble == QLatin1String("picture link")) {
        QVERIFY(QDir().mkpath(pictures));
        QVERIFY(QFile::link(victim, pictures + QStringLiteral("/p2.png")));
    } else if (trouble == QLatin1String("output link")) {
        QVERIFY(QFile::link(victim, output));
    }
    if (trouble.endsWith(QLatin1String("link"))) {
        before = everythingUnder(outDir);
        r = Converter::run({ input, output });
    } else if (trouble == QLatin1String("size limit")) {
        before = everythingUnder(outDir);
        FullDisk::FileSizeLimit limit(8192);
        r = Converter::run({ input, output });
    } else if (trouble == QLatin1String("tmpfs")) {
        FullDisk::SmallDisk disk(outDir);
        if (!disk.mounted())
            QSKIP("no tmpfs may be mounted here");
        QVERIFY(disk.leaveFree(8192, outDir + QStringLiteral("/filler")));
        before = everythingUnder(outDir);
        r = Converter::run({ input, output });
        QCOMPARE(everythingUnder(outDir), before);
    }
#endif
    QCOMPARE(r.status, 2);
    QCOMPARE(codesOf(r), QStringList { QStringLiteral("cannot-write") });
    QVERIFY2(messagesOf(r).contains(says), qPrintable(messagesOf(r)));
    QVERIFY2(!r.out.contains("Unknown error"), r.out.constData());
    QVERIFY(r.written.isEmpty());
    if (trouble != QLatin1String("tmpfs"))
        QCOMPARE(everythingUnder(outDir), before);
    QCOMPARE(Fixtures::readAll(victim), QByteArray("чужой файл"));
    QCOMPARE(everythingUnder(dir.filePath(QStringLiteral("elsewhere"))),
        QStringList { QStringLiteral("victim") });
}

ERUDAN_TEST_GUILESS_MAIN(ConvertHostileTest)
#include "tst_convert_hostile.moc"
