// erudan-convert: each reader over small files (what becomes a question, what is left out and
// why, pictures, characters code page 1251 lacks), the round trips of the sample tests through
// Moodle XML and GIFT, the command line, and every test it writes passing erudan-check.
#include "convert/Converter.h"
#include "core/RunState.h"
#include "formats/Conversion.h"
#include "formats/QuizTest.h"
#include "runner/PictureFile.h"
#include "runner/TestFile.h"
#include "runner/TestFileCheck.h"
#include "support/CheckerFixtures.h"
#include "support/ConvertFixtures.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

#include <QDir>
#include <QtTest>

namespace {

// Adjacent string literals are joined by the compiler, so the macro has to expand to a literal.
// The path points into the source tree, which makes the tests independent of the working
// directory.
const QString Examples = QStringLiteral(ERUDAN_SOURCE_DIR "/examples");

using ConvertFixtures::codesOf;
using ConvertFixtures::tinyPng;

// Every test file the converter wrote, as erudan-check sees it: no errors.
void verifyCheckerPasses(const Converter::Result &r)
{
    // A failed QVERIFY2 returns from this helper but not from the test that called it, so the
    // caller goes on with the failure already recorded. With nothing written the loop has no work,
    // which lets commandLine call it for runs that write no test as well.
    for (const QString &path : r.written) {
        if (!path.endsWith(QLatin1String(".tst")))
            continue;
        TableFonts fonts;
        TestFileCheck check(fonts);
        const FileReport report = check.check(path);
        for (const Finding &f : report.findings)
            QVERIFY2(f.severity != Finding::Severity::Error, qPrintable(f.message));
    }
}

// A loaded test as "title:…" and one line per question, "text|answer|right answer*|…", with
// "|[picture]" when it has one.
QStringList rendered(const QString &path)
{
    // Questions are rows counted from 1, with the question text in column 0. LastAnswerIndex and
    // RightAnswer count answers from 0, so the answer loop includes its upper bound and answer a
    // sits in column a + 1. Two answers with the first one right have LastAnswerIndex 1 and
    // RightAnswer 0, which gives "Столица России?|Москва*|Тверь".
    TestFile test;
    RunState header;
    // QVERIFY cannot be used here, since it returns without a value. The marker line instead makes
    // the caller's comparison fail and show the reason.
    if (!test.load(path, header))
        return { QStringLiteral("not loaded") };
    QStringList out { QStringLiteral("title:") + test.TestTitle };
    for (int r = 1; r <= header[RunState::QuestionCount].toIndex(); ++r) {
        QString line = test.text(r, 0);
        for (int a = 0; a <= int(test.param(r, TestFile::LastAnswerIndex)); ++a) {
            line += QLatin1Char('|') + test.text(r, a + 1);
            if (a == int(test.param(r, TestFile::RightAnswer)))
                line += QLatin1Char('*');
        }
        if (test.isPictureQuestion(r))
            line += QStringLiteral("|[") + test.text(r, TestFile::PictureColumn) + QLatin1Char(']');
        out << line;
    }
    return out;
}

// Wraps ready question elements into a whole quiz document. The declared encoding has to match the
// UTF-8 bytes of the literals in the rows.
QByteArray moodle(const QByteArray &questions)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n" + questions + "</quiz>\n";
}

// The question text goes into CDATA, so rows can write plain HTML there. The answers are inserted
// as they are and must already be valid XML. The extra part lands inside questiontext, after its
// text, which is where an embedded file element belongs.
QByteArray moodleQuestion(const QByteArray &text, const QByteArray &answers,
    const QByteArray &extra = QByteArray(), const QByteArray &type = "multichoice")
{
    return "<question type=\"" + type + "\"><name><text>В</text></name>"
        + "<questiontext format=\"html\"><text><![CDATA[" + text + "]]></text>" + extra
        + "</questiontext>" + answers + "</question>\n";
}

// The fraction is a percentage: 100 marks a right answer, 0 a wrong one, and values between them
// partial credit. The text is not escaped, so markup in an answer has to be written as &lt;b&gt;.
// The feedback element is present even when empty, and an empty one must not cause a warning.
QByteArray answer(int fraction, const QByteArray &text, const QByteArray &feedback = QByteArray())
{
    return "<answer fraction=\"" + QByteArray::number(fraction) + "\"><text>" + text
        + "</text><feedback><text>" + feedback + "</text></feedback></answer>";
}

// The first answer is the right one, so rows built on it end in "Да*|Нет".
const QByteArray YesNo = answer(100, "Да") + answer(0, "Нет");

} // namespace

class ConvertTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void intoTest_data();
    void intoTest();
    void roundTrips_data();
    void roundTrips();
    void outOfTestWarnsOfWhatIsLost();
    void conversionInMemoryWritesNothing();
    void password_data();
    void password();
    void commandLine_data();
    void commandLine();
    void safeFileNames_data();
    void safeFileNames();
};

// Each reader over a small file: the test written (rendered), the warnings and errors by code,
// the exit status. On an error nothing is written.
void ConvertTest::intoTest_data()
{
    // Column names and types must match the QFETCH lines of intoTest. No row passes --from, so the
    // extension in the name column selects the reader: .txt for Aiken, .gift for GIFT, .xml for
    // Moodle XML. The base name also becomes the title when the input gives none. Status is 0 for
    // a clean run, 1 with warnings and 2 with an error.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QStringList>("test");
    const QStringList none;
    const QString left = QStringLiteral("question-left-out");
    const QString lacking = QStringLiteral("character-not-in-cp1251");

    // Aiken
    QTest::newRow("aiken: one right answer")
        << "урок.txt" << QByteArray("Столица России?\nA. Москва\nB) Тверь\nANSWER: A\n") << none
        << 0 << none << QStringList { "title:урок", "Столица России?|Москва*|Тверь" };
    // One bad question does not stop the rest. The first two blocks are left out for two right
    // answers and for six answers, the third lacks its ANSWER line and gets a code of its own, and
    // the last one is still written, so the status is 1 and not 2.
    QTest::newRow("aiken: several right, 6 answers, no ANSWER")
        << "урок.txt"
        << QByteArray("Два верных?\nA. Да\nB. Тоже да\nC. Нет\nANSWER: A, B\n\n"
                      "Шесть?\nA. 1\nB. 2\nC. 3\nD. 4\nE. 5\nF. 6\nANSWER: F\n\n"
                      "Без ответа?\nA. Да\nB. Нет\n\n"
                      "Хороший?\nA. Нет\nB. Да\nANSWER: B\n")
        << none << 1 << QStringList { left, left, "aiken-question-incomplete" }
        << QStringList { "title:урок", "Хороший?|Нет|Да*" };
    // A character outside the code page is an error for the whole run, even when a replacement for
    // it is known. The user has to ask for the replacement.
    QTest::newRow("aiken: ≤ without --replace")
        << "урок.txt" << QByteArray("2 ≤ 3?\nA. Да\nB. Нет\nANSWER: A\n") << none << 2
        << QStringList { lacking } << none;
    // A replacement may be longer than the character it stands for: ≤ becomes "<=" and ² becomes
    // "^2". Two characters replaced in one question give two warnings.
    QTest::newRow("aiken: ≤ and ² with --replace")
        << "урок.txt" << QByteArray("2 ≤ 3²?\nA. Да\nB. Нет\nANSWER: A\n")
        << QStringList { "--replace" } << 1
        << QStringList { "character-replaced", "character-replaced" }
        << QStringList { "title:урок", "2 <= 3^2?|Да*|Нет" };
    QTest::newRow("aiken: a character the table lacks, even with --replace")
        << "урок.txt" << QByteArray("Это ∮?\nA. Да\nB. Нет\nANSWER: A\n")
        << QStringList { "--replace" } << 2 << QStringList { lacking } << none;
    // Blank lines count as empty input and not as a wrong format.
    QTest::newRow("aiken: empty") << "урок.txt" << QByteArray("\n\n") << none << 2
                                  << QStringList { "empty-input" } << none;
    // The warning about the unfinished block is kept beside the error that no Aiken question was
    // found.
    QTest::newRow("aiken: not the format")
        << "урок.txt" << QByteArray("Просто текст\nещё строка\n") << none << 2
        << QStringList { "aiken-question-incomplete", "not-aiken" } << none;
    // Bytes that are not valid UTF-8 are read as code page 1251 with a warning. The row also
    // covers CR LF line ends.
    QTest::newRow("aiken: code page 1251 bytes")
        << "урок.txt" << Fixtures::cp1251(QStringLiteral("Да?\r\nA. Да\r\nB. Нет\r\nANSWER: A\r\n"))
        << none << 1 << QStringList { "not-utf8" } << QStringList { "title:урок", "Да?|Да*|Нет" };

    // GIFT
    QTest::newRow("gift: category, name, one right")
        << "урок.gift"
        << QByteArray("// комментарий\n$CATEGORY: $course$/top/География\n\n"
                      "::В1:: Столица России? {=Москва ~Тверь ~Казань}\n")
        << none << 0 << none
        << QStringList { "title:География", "Столица России?|Москва*|Тверь|Казань" };
    // Eight questions are left out, one code each: two right answers, split weights, six answers,
    // true/false, numeric, essay, matching, and a short answer that has right variants but no
    // wrong one. The title given in the arguments replaces the category.
    QTest::newRow("gift: --title wins, several right, weights, 6 answers, other kinds")
        << "урок.gift"
        << QByteArray("$CATEGORY: География\n\n"
                      "Два? {=а =б ~в}\n\nПоловины? {~%50%а ~%50%б ~в}\n\n"
                      "Шесть? {=1 ~2 ~3 ~4 ~5 ~6}\n\nВерно? {T}\n\nЧисло? {#5}\n\nЭссе? {}\n\n"
                      "Пары? {=а -> 1 =б -> 2}\n\nКороткий? {=Москва =москва}\n\n"
                      "Хороший? {~Нет =Да}\n")
        << QStringList { "--title", "Мой тест" } << 1 << QStringList(8, left)
        << QStringList { "title:Мой тест", "Хороший?|Нет|Да*" };
    // A paragraph break turns into CR LF and other tags vanish. Entities may be named, decimal or
    // hexadecimal: &#1095; and &#x0438; give the first two letters of "число". The answer "5&lt;6"
    // must come out as "5<6", so a decoded sign must not be taken for the start of a tag.
    QTest::newRow("gift: HTML and entities")
        << "урок.gift"
        << QByteArray("[html]<p>Сколько будет <b>2&nbsp;+&nbsp;2</b>?</p><p>&laquo;Ответ&raquo; "
                      "&amp; &#1095;&#x0438;сло</p> {=<i>4</i> ~5&lt;6}\n")
        << none << 0 << none
        << QStringList { "title:урок", "Сколько будет 2 + 2?\r\n«Ответ» & число|4*|5<6" };
    // Backslashes are doubled for C++, so the reader sees \{ and \n. An escaped n is a line break
    // and is stored as CR LF. The last answer ends in an escaped backslash, after which the brace
    // is a real one and closes the block.
    QTest::newRow("gift: escapes")
        << "урок.gift"
        << QByteArray("Что значит \\{\\}\\: и \\= \\~ \\#?\\nВторая строка {=Множество\\: \\{1\\} "
                      "~Ничего\\\\}\n")
        << none << 0 << none
        << QStringList { "title:урок",
               "Что значит {}: и = ~ #?\r\nВторая строка|Множество: {1}*|Ничего\\" };
    // A partial weight beside one fully right answer does not cost the question: the weighted
    // answer becomes an ordinary wrong one and the lost weight is reported. Text after # is
    // feedback to one answer, text after #### is feedback to the whole question.
    QTest::newRow("gift: feedback, weights and general feedback dropped")
        << "урок.gift" << QByteArray("Да? {=Да#Верно! ~%25%Почти ~Нет####Общий отзыв}\n") << none
        << 1 << QStringList { "feedback-dropped", "general-feedback-dropped", "weights-dropped" }
        << QStringList { "title:урок", "Да?|Да*|Почти|Нет" };
    // The source path is resolved from the folder of the input file. The picture ends up in a
    // folder named like the test, and the question stores the path relative to the test.
    QTest::newRow("gift: picture relative to the input")
        << "урок.gift" << QByteArray("Что это? <img src\\=\"рис/tiny.png\"> {=Точка ~Круг}\n")
        << none << 0 << none
        << QStringList { "title:урок", "Что это?|Точка*|Круг|[урок/tiny.png]" };
    // A picture that cannot be found costs a warning, while the question is kept without it.
    QTest::newRow("gift: missing picture")
        << "урок.gift" << QByteArray("Что это? <img src\\=\"рис/нет.png\"> {=Точка ~Круг}\n")
        << none << 1 << QStringList { "picture-missing" }
        << QStringList { "title:урок", "Что это?|Точка*|Круг" };
    QTest::newRow("gift: two pictures keep the first")
        << "урок.gift"
        << QByteArray("Что это? <img src\\=\"рис/tiny.png\"><img src\\=\"рис/tiny.png\"> {=А ~Б}\n")
        << none << 1 << QStringList { "pictures-more-than-one" }
        << QStringList { "title:урок", "Что это?|А*|Б|[урок/tiny.png]" };
    // The two quotes are told apart by position: the one before the word opens and the one after
    // it closes.
    QTest::newRow("gift: double quotes become guillemets")
        << "урок.gift" << QByteArray("Кто сказал \"Эврика\"? {=Архимед ~Евклид}\n") << none << 1
        << QStringList { "quote-replaced" }
        << QStringList { "title:урок", "Кто сказал «Эврика»?|Архимед*|Евклид" };
    QTest::newRow("gift: × without --replace") << "урок.gift" << QByteArray("2 × 2? {=4 ~5}\n")
                                               << none << 2 << QStringList { lacking } << none;
    QTest::newRow("gift: × with --replace")
        << "урок.gift" << QByteArray("2 × 2? {=4 ~5}\n") << QStringList { "--replace" } << 1
        << QStringList { "character-replaced" } << QStringList { "title:урок", "2 x 2?|4*|5" };
    // Comments do not count as content, so this is empty input and not a wrong format.
    QTest::newRow("gift: empty") << "урок.gift" << QByteArray("// только комментарий\n") << none
                                 << 2 << QStringList { "empty-input" } << none;
    QTest::newRow("gift: not the format") << "урок.gift" << QByteArray("Просто текст.\n") << none
                                          << 2 << QStringList { "not-gift" } << none;

    // Moodle XML
    const QByteArray category = "<question type=\"category\"><category><text>$course$/top/"
                                "Физика</text></category></question>\n";
    // The last part of the category path becomes the title. The answer passes two decoding steps:
    // XML turns &lt;b&gt; into a tag, and the HTML step then removes that tag.
    QTest::newRow("moodle-xml: category, HTML, one right")
        << "урок.xml"
        << moodle(category
               + moodleQuestion("<p>Единица силы &mdash; это&hellip;</p>",
                   answer(0, "Джоуль") + answer(100, "&lt;b&gt;Ньютон&lt;/b&gt;")))
        << none << 0 << none
        << QStringList { "title:Физика", "Единица силы — это…|Джоуль|Ньютон*" };
    // Four questions are left out. The true/false one has the same two answers as the good one, so
    // it is its type that rules it out.
    QTest::newRow("moodle-xml: several right, 6 answers, other types")
        << "урок.xml"
        << moodle(moodleQuestion("Два?", answer(100, "а") + answer(100, "б"))
               + moodleQuestion("Половины?", answer(50, "а") + answer(50, "б") + answer(0, "в"),
                   QByteArray(), "multichoice")
               + moodleQuestion("Шесть?",
                   answer(100, "1") + answer(0, "2") + answer(0, "3") + answer(0, "4")
                       + answer(0, "5") + answer(0, "6"))
               + moodleQuestion("Верно?", YesNo, QByteArray(), "truefalse")
               + moodleQuestion("Хороший?", YesNo))
        << none << 1 << QStringList(4, left) << QStringList { "title:урок", "Хороший?|Да*|Нет" };
    // The link in the text is percent-encoded while the file element carries the plain name, so
    // the two match only after decoding: %D1%82 is the first letter of "точка".
    QTest::newRow("moodle-xml: embedded picture")
        << "урок.xml"
        << moodle(moodleQuestion(
               "Что это?<img src=\"@@PLUGINFILE@@/%D1%82%D0%BE%D1%87%D0%BA%D0%B0.png\">", YesNo,
               "<file name=\"точка.png\" path=\"/\" encoding=\"base64\">" + tinyPng().toBase64()
                   + "</file>"))
        << none << 0 << none << QStringList { "title:урок", "Что это?|Да*|Нет|[урок/точка.png]" };
    // The older form keeps the picture beside the text, with no img tag. Its name "con" is a
    // reserved device name and has no extension, so it gets a leading underscore and an extension
    // taken from the bytes.
    QTest::newRow("moodle-xml: older image_base64")
        << "урок.xml"
        << moodle("<question type=\"multichoice\"><questiontext><text>Что это?</text>"
                  "</questiontext><image>con</image><image_base64>"
               + tinyPng().toBase64() + "</image_base64>" + YesNo + "</question>")
        << none << 0 << none << QStringList { "title:урок", "Что это?|Да*|Нет|[урок/_con.png]" };
    QTest::newRow("moodle-xml: missing picture file")
        << "урок.xml"
        << moodle(moodleQuestion("Что это?<img src=\"@@PLUGINFILE@@/нет.png\">", YesNo)) << none
        << 1 << QStringList { "picture-missing" }
        << QStringList { "title:урок", "Что это?|Да*|Нет" };
    // The losses are spread over two questions: answer feedback in the first, general feedback and
    // tags in the second. Both questions are still written.
    QTest::newRow("moodle-xml: feedback, general feedback, tags")
        << "урок.xml"
        << moodle(moodleQuestion("Да?", answer(100, "Да", "Верно") + answer(0, "Нет"))
               + "<question type=\"multichoice\"><questiontext><text>Ещё?</text></questiontext>"
                 "<generalfeedback><text>Всё</text></generalfeedback><tags><tag><text>т</text>"
                 "</tag></tags>"
               + YesNo + "</question>")
        << none << 1
        << QStringList { "feedback-dropped", "general-feedback-dropped", "tags-dropped" }
        << QStringList { "title:урок", "Да?|Да*|Нет", "Ещё?|Да*|Нет" };
    QTest::newRow("moodle-xml: π without --replace")
        << "урок.xml"
        << moodle(moodleQuestion("Чему равно π?", answer(100, "3,14") + answer(0, "3"))) << none
        << 2 << QStringList { lacking } << none;
    // The replacement for π is a Russian word, "пи", and not a sign.
    QTest::newRow("moodle-xml: π with --replace")
        << "урок.xml"
        << moodle(moodleQuestion("Чему равно π?", answer(100, "3,14") + answer(0, "3")))
        << QStringList { "--replace" } << 1 << QStringList { "character-replaced" }
        << QStringList { "title:урок", "Чему равно пи?|3,14*|3" };
    QTest::newRow("moodle-xml: empty")
        << "урок.xml" << QByteArray() << none << 2 << QStringList { "empty-input" } << none;
    QTest::newRow("moodle-xml: not XML") << "урок.xml" << QByteArray("Просто текст") << none << 2
                                         << QStringList { "not-moodle-xml" } << none;
    QTest::newRow("moodle-xml: XML, not a quiz")
        << "урок.xml" << QByteArray("<html><body/></html>") << none << 2
        << QStringList { "not-moodle-xml" } << none;
    // The first 120 bytes end inside the question, so the document starts as a proper quiz but is
    // not well-formed XML. Nothing may be kept from such a file.
    QTest::newRow("moodle-xml: cut off")
        << "урок.xml" << moodle(moodleQuestion("Да?", YesNo)).left(120) << none << 2
        << QStringList { "not-moodle-xml" } << none;
}

void ConvertTest::intoTest()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QStringList, codes);
    QFETCH(QStringList, test);
    QTemporaryDir dir;
    // The picture folder is made in every row, next to the input, so that relative links in the
    // GIFT rows resolve. It has to exist before the picture is written into it.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("рис")));
    Fixtures::writeFile(dir, QStringLiteral("рис/tiny.png"), tinyPng());
    const QString input = Fixtures::writeFile(dir, name, content);
    const QString output = dir.filePath(QStringLiteral("урок.tst"));
    const Converter::Result r = Converter::run(args + QStringList { input, output });
    // Both lists are sorted, so a row fixes which codes appear and how often but not their order.
    QStringList found = codesOf(r);
    found.sort();
    codes.sort();
    QCOMPARE(found, codes);
    QCOMPARE(r.status, status);
    // The error label must be in the printed report exactly when the status is 2. A warning must
    // not be printed as an error, nor an error pass without the label.
    QCOMPARE(r.out.contains(": ошибка: "), status == 2);
    if (status == 2) {
        QVERIFY(r.written.isEmpty());
        QVERIFY(!QFileInfo::exists(output));
        return;
    }
    // The written test is loaded back from disk, so this covers the writer as well as the reader.
    QCOMPARE(rendered(output), test);
    verifyCheckerPasses(r);
    // Apart from the test itself, the files written are pictures, and their bytes must be
    // unchanged.
    for (const QString &path : r.written) {
        if (!path.endsWith(QLatin1String(".tst")))
            QCOMPARE(Fixtures::readAll(path), tinyPng());
    }
}

// tst → FORMAT → tst keeps every question text, answer, right answer and picture (bytes) of
// every sample test.
void ConvertTest::roundTrips_data()
{
    QTest::addColumn<QString>("sample");
    QTest::addColumn<QString>("format");
    // Rows come from the folder listing, so a sample added there is tested without a change here.
    // Aiken is not among the formats because it carries neither the title nor the pictures.
    for (const QString &sample : QDir(Examples).entryList({ QStringLiteral("*.tst") })) {
        for (const char *format : { "xml", "gift" })
            QTest::newRow(qPrintable(sample + QLatin1Char(' ') + QLatin1String(format)))
                << sample << QString::fromLatin1(format);
    }
}

void ConvertTest::roundTrips()
{
    QFETCH(QString, sample);
    QFETCH(QString, format);
    QTemporaryDir dir;
    // The extension of the middle file selects the format in both directions. The folder of the
    // second output does not exist yet, so the converter has to create it.
    const QString middle = dir.filePath(QStringLiteral("середина.") + format);
    const QString back = dir.filePath(QStringLiteral("обратно/тест.tst"));
    const Converter::Result out = Converter::run({ QDir(Examples).filePath(sample), middle });
    // The way out may warn, since a test has settings these formats do not carry. The way back
    // must be silent: a file the converter wrote itself may hold nothing it would drop, replace or
    // leave out.
    QVERIFY2(out.status <= 1, out.out.constData());
    const Converter::Result in = Converter::run({ middle, back });
    QVERIFY2(in.status == 0, in.out.constData());
    verifyCheckerPasses(in);

    TestFile a;
    TestFile b;
    RunState ha;
    RunState hb;
    QVERIFY(a.load(QDir(Examples).filePath(sample), ha));
    QVERIFY(b.load(back, hb));
    QCOMPARE(b.TestTitle, a.TestTitle);
    const int rows = ha[RunState::QuestionCount].toIndex();
    QCOMPARE(hb[RunState::QuestionCount].toIndex(), rows);
    for (int r = 1; r <= rows; ++r) {
        // The last answer index is compared first, so that the loop covers the same columns in
        // both tests. With two answers it is 1, and columns 0 to 2 are compared: the question and
        // both answers.
        const int last = int(a.param(r, TestFile::LastAnswerIndex));
        QCOMPARE(int(b.param(r, TestFile::LastAnswerIndex)), last);
        for (int c = 0; c <= last + 1; ++c)
            QCOMPARE(b.text(r, c), a.text(r, c));
        QCOMPARE(b.param(r, TestFile::RightAnswer), a.param(r, TestFile::RightAnswer));
        QCOMPARE(b.isPictureQuestion(r), a.isPictureQuestion(r));
        // Each picture is located from the folder of its own test. Their bytes are compared and
        // not their names, so a picture may be renamed on the way. The state is checked before
        // reading, which gives a clearer failure when the file is absent.
        if (a.isPictureQuestion(r)) {
            const PictureFile pa
                = PictureFile::locate(a.TestDir, a.text(r, TestFile::PictureColumn));
            const PictureFile pb
                = PictureFile::locate(b.TestDir, b.text(r, TestFile::PictureColumn));
            QCOMPARE(pb.state, PictureFile::State::Found);
            QCOMPARE(Fixtures::readAll(pb.path), Fixtures::readAll(pa.path));
        }
    }
}

// The editor's import and export: the same test and the same file of questions as the command
// line writes, held in memory with their pictures, and nothing written until it asks.
void ConvertTest::conversionInMemoryWritesNothing()
{
    QTemporaryDir dir;
    Fixtures::writeFile(dir, QStringLiteral("p.png"), tinyPng());
    const QString gift = Fixtures::writeFile(dir, QStringLiteral("вопросы.gift"),
        "::Т:: [html]Что <img src=\"p.png\"> это? {=да ~нет}\n");
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    QuizTest::Options options;
    options.pictureFolder = QStringLiteral("тест");
    const Conversion::Imported imported
        = Conversion::importFile(gift, Conversion::formatOf(gift, true), options);
    QVERIFY(imported.ok);
    QCOMPARE(imported.test.pictures.size(), 1);
    QCOMPARE(imported.test.pictures.first().fileName, QStringLiteral("тест/p.png"));
    QCOMPARE(imported.test.pictures.first().bytes, tinyPng());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    const QString test = dir.filePath(QStringLiteral("тест.tst"));
    QCOMPARE(Converter::run({ gift, test }).status, 0);
    QCOMPARE(imported.bytes, Fixtures::readAll(test));

    TestFile file;
    RunState header;
    QVERIFY(file.loadBytes(imported.bytes, header));
    const QString elsewhere = Fixtures::writeFile(dir, QStringLiteral("где-то/рисунок"), tinyPng());
    const Conversion::Exported exported
        = Conversion::exportTest(file, header, Conversion::Format::Gift, QStringLiteral("снова"),
            picturesAmong({ { QStringLiteral("тест/p.png"), elsewhere } }));
    QVERIFY(exported.ok);
    QCOMPARE(exported.pictures.size(), 1);
    QCOMPARE(exported.pictures.first().bytes, tinyPng());
    const QString again = dir.filePath(QStringLiteral("снова.gift"));
    QVERIFY(!QFileInfo::exists(again));
    QCOMPARE(Converter::run({ test, again }).status, 0);
    QCOMPARE(exported.bytes, Fixtures::readAll(again));
    QCOMPARE(Fixtures::readAll(dir.filePath(
                 QStringLiteral("снова/") + exported.pictures.first().fileName.section(u'/', 1))),
        tinyPng());
}

// Out of a test the time limit, the number asked and the password are lost, one warning each,
// and the password itself is never printed; Aiken loses the title and the pictures too.
void ConvertTest::outOfTestWarnsOfWhatIsLost()
{
    QTemporaryDir dir;
    const QString biology = QDir(Examples).filePath(QStringLiteral("biology.tst"));
    const QString geometry = QDir(Examples).filePath(QStringLiteral("geometry.tst"));
    const QStringList formats { QStringLiteral("xml"), QStringLiteral("gift") };
    for (const QString &format : formats) {
        const Converter::Result r
            = Converter::run({ biology, dir.filePath(QStringLiteral("б.") + format) });
        // The codes are not sorted here, so their order is part of the expectation. The password
        // must be missing from both the printed report and the converted file.
        QCOMPARE(codesOf(r), QStringList({ "ask-count-dropped", "password-dropped" }));
        QVERIFY(!r.out.contains("flora"));
        QVERIFY(!Fixtures::readAll(dir.filePath(QStringLiteral("б.") + format)).contains("flora"));
        QCOMPARE(r.status, 1);
    }
    // The format is named because .txt as an output extension is not enough, as a row of
    // commandLine_data shows.
    const Converter::Result aiken
        = Converter::run({ "--to", "aiken", geometry, dir.filePath(QStringLiteral("г.txt")) });
    QCOMPARE(
        codesOf(aiken), QStringList({ "time-limit-dropped", "title-dropped", "pictures-dropped" }));
    // The file opens with the first question, which proves that the title was not slipped in as
    // text.
    QVERIFY(Fixtures::readAll(dir.filePath(QStringLiteral("г.txt")))
                .startsWith("Какая фигура изображена на рисунке?\nA. Треугольник\n"));

    // A test the program refuses is an error, as erudan-check reports it, and nothing is written.
    const QString broken
        = Fixtures::writeFile(dir, QStringLiteral("сломан.tst"), "\"Тест\"\r\n1,2");
    // The second row of the broken test is cut short, so loading fails before there is anything to
    // convert.
    const Converter::Result refused
        = Converter::run({ broken, dir.filePath(QStringLiteral("с.xml")) });
    QCOMPARE(refused.status, 2);
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("с.xml"))));
}

void ConvertTest::password_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("status");
    QTest::addColumn<QList<int>>("codes");
    // The codes are code page 1251 bytes, although the password file is written in UTF-8: the
    // first letter is 234 and the digit 1 is 49. The line end is not part of the password.
    QTest::newRow("five letters and a line end")
        << QByteArray("ключ1\r\n") << 0 << QList<int> { 234, 235, 254, 247, 49 };
    // A password shorter than five characters is filled up with blanks, code 32.
    QTest::newRow("short, padded with blanks")
        << QByteArray("ab") << 0 << QList<int> { 97, 98, 32, 32, 32 };
    QTest::newRow("six characters") << QByteArray("абвгде\n") << 2 << QList<int>();
    // The password is read from the first line, so text on the second one does not help.
    QTest::newRow("empty first line") << QByteArray("\nключ") << 2 << QList<int>();
    QTest::newRow("a tab") << QByteArray("a\tb") << 2 << QList<int>();
}

void ConvertTest::password()
{
    QFETCH(QByteArray, file);
    QFETCH(int, status);
    QFETCH(QList<int>, codes);
    QTemporaryDir dir;
    const QString input
        = Fixtures::writeFile(dir, QStringLiteral("в.txt"), "Да?\nA. Да\nB. Нет\nANSWER: A\n");
    const QString secret = Fixtures::writeFile(dir, QStringLiteral("пароль"), file);
    const QString output = dir.filePath(QStringLiteral("т.tst"));
    const Converter::Result r = Converter::run({ "--password-file", secret, input, output });
    QCOMPARE(r.status, status);
    // The line end is trimmed off first, otherwise the search would look for the password together
    // with its line end and miss a printed password. The check also covers refused passwords,
    // before the early return.
    QVERIFY(!r.out.contains(file.trimmed()));
    if (status != 0)
        return;
    verifyCheckerPasses(r);
    TestFile test;
    RunState header;
    QVERIFY(test.load(output, header));
    QCOMPARE(header[RunState::PasswordOn].toDouble(), 1.0);
    // Each character is stored as a number in a setting of its own, starting at PasswordCodes. A
    // successful row must therefore list PasswordLength codes, padding included.
    for (int k = 0; k < RunState::PasswordLength; ++k)
        QCOMPARE(header.TestSettings[size_t(RunState::PasswordCodes + k)].toDouble(),
            double(codes.at(k)));
}

void ConvertTest::commandLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("says");
    // The temporary folder is not known while the rows are built, so IN/ stands for it and
    // commandLine puts the real path in.
    const QString in = QStringLiteral("IN/в.txt");
    const QString out = QStringLiteral("IN/т.tst");
    QTest::newRow("help") << QStringList { "--help" } << 0 << QByteArray("--password-file");
    QTest::newRow("version") << QStringList { "--version" } << 0 << QByteArray("erudan-convert 1");
    QTest::newRow("one file") << QStringList { in } << 64 << QByteArray("два файла");
    // A password given as an argument is refused, and the message has to name the option that
    // reads it from a file.
    QTest::newRow("password on the command line")
        << QStringList { "--password", "abc", in, out } << 64 << QByteArray("--password-file");
    QTest::newRow("unknown format")
        << QStringList { "--to", "docx", in, out } << 64 << QByteArray("docx");
    QTest::newRow("no test on either side")
        << QStringList { in, QStringLiteral("IN/в.gift") } << 64 << QByteArray("tst");
    QTest::newRow("output .txt without --to")
        << QStringList { out, QStringLiteral("IN/в2.txt") } << 64 << QByteArray("--to");
    // Both formats are given, so the run gets past format detection and fails because the two
    // paths are the same.
    QTest::newRow("output is the input")
        << QStringList { "--from", "aiken", "--to", "tst", in, in } << 64 << QByteArray("ВХОД");
    QTest::newRow("--ask 0") << QStringList { "--ask", "0", in, out } << 64 << QByteArray("--ask");
    QTest::newRow("--time with text")
        << QStringList { "--time", "x", in, out } << 64 << QByteArray("--time");
    QTest::newRow("--title out of a test") << QStringList { "--title", "Т", out,
        QStringLiteral("IN/в.xml") } << 64 << QByteArray("--to tst");
    QTest::newRow("--json") << QStringList { "--json", in, out } << 0
                            << QByteArray("\"code\": \"written\"");
    // An option takes its value after an equals sign or as the next argument, and this row uses
    // both forms.
    QTest::newRow("--ask and --time into a test")
        << QStringList { "--ask=1", "--time", "20", in, out } << 0 << QByteArray("задаётся 1");
}

void ConvertTest::commandLine()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QByteArray, says);
    QTemporaryDir dir;
    // Two questions are needed so that asking 1 is a real restriction.
    Fixtures::writeFile(dir, QStringLiteral("в.txt"),
        "Да?\nA. Да\nB. Нет\nANSWER: A\n\nНет?\nA. Да\nB. Нет\nANSWER: B\n");
    // Some usage rows take this test as their input. It exists, though empty, so they do not fail
    // for want of a file.
    Fixtures::writeFile(dir, QStringLiteral("т.tst"), QByteArray());
    for (QString &a : args)
        a.replace(QLatin1String("IN/"), dir.path() + QLatin1Char('/'));
    // Rows that convert successfully start without an output file, so what is found afterwards
    // comes from this run. The size test leaves out --help and --version, which name no files.
    if (status == 0 && args.size() > 2)
        QFile::remove(dir.filePath(QStringLiteral("т.tst")));
    const Converter::Result r = Converter::run(args);
    QCOMPARE(r.status, status);
    // The streams are joined because a row fixes what is said, not where it is printed.
    const QByteArray said = r.out + r.err;
    QVERIFY2(said.contains(says), said.constData());
    if (status == Converter::UsageError)
        QVERIFY(r.written.isEmpty());
    verifyCheckerPasses(r);
    // Among the successful rows this holds for the one that sets both options. The written test is
    // loaded to see that the values reached its header.
    if (status == 0 && args.contains(QStringLiteral("--time"))) {
        TestFile test;
        RunState header;
        QVERIFY(test.load(dir.filePath(QStringLiteral("т.tst")), header));
        QCOMPARE(header[RunState::TimeLimit].toDouble(), 20.0);
        QCOMPARE(header[RunState::AskCount].toDouble(), 1.0);
    }
}

void ConvertTest::safeFileNames_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("safe");
    // The whole base name has to match a device name, in any letter case: "LPT1" gets an
    // underscore, "console" does not.
    QTest::newRow("device names") << QStringList { "con.png", "LPT1.gif", "console.png" }
                                  << QStringList { "_con.png", "_LPT1.gif", "console.png" };
    // Each forbidden character becomes one underscore, so ":" gives one and "?*" gives two.
    // Folders are cut off at either kind of slash, and the extension is put into lower case.
    QTest::newRow("forbidden characters and folders")
        << QStringList { "a:b?*.PNG", "папка/рис<1>.jpg", "C:\\x\\y|z.bmp" }
        << QStringList { "a_b__.png", "рис_1_.jpg", "y_z.bmp" };
    // Blanks and dots are removed from the end of the base name. If nothing is left, a default
    // name is used. A character outside code page 1251 becomes an underscore.
    QTest::newRow("trailing dots and blanks, nothing left") << QStringList { "рис. .png", " .png",
        "≤.png" } << QStringList { "рис.png", "рисунок.png", "_.png" };
    // Names that differ in letter case count as equal, yet each keeps its own case and gets a
    // number from 2 on.
    QTest::newRow("the same name in any letter case") << QStringList { "Рис.png", "рис.PNG",
        "РИС.png" } << QStringList { "Рис.png", "рис-2.png", "РИС-3.png" };
    QTest::newRow("no extension: by the bytes")
        << QStringList { "картинка" } << QStringList { "картинка.png" };
}

void ConvertTest::safeFileNames()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, safe);
    // The set of taken names is shared by all calls of one row, and each call adds to it. Without
    // that the numbering of equal names could not work, and the order of names matters for the
    // same reason.
    QSet<QString> used;
    QStringList got;
    for (const QString &n : names)
        got << QuizTest::safeFileName(n, tinyPng(), used);
    QCOMPARE(got, safe);
}

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// here, after the definition.
ERUDAN_TEST_GUILESS_MAIN(ConvertTest)
#include "tst_convert.moc"
