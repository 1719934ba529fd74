// erudan-convert over a Moodle XML export of 2,000 multiple-choice questions, a picture embedded
// in every tenth, against reading the same file with QXmlStreamReader alone (every token, the
// text of every element touched). The whole conversion (read, HTML to text, pictures decoded,
// the first 50 questions written as a test with their pictures, kept on the disk) should cost
// at most 2 times that. And the readers of GIFT and Aiken over 2,000 questions each, against the
// same text split into its lines: at most 2 times that.
#include "FastestRound.h"
#include "convert/Converter.h"
#include "formats/AikenFormat.h"
#include "formats/GiftFormat.h"
#include "formats/MoodleXmlFormat.h"
#include "support/Fixtures.h"
#include "support/Scratch.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

// Builds one synthetic quiz export in a temporary folder and times three passes over it: a bare
// token walk, the format's reader, and the full conversion. The passes share one lazily built
// fixture, which main first touches when printing its size, so generating the input stays out of
// the timings. Registered benchmarks cover the first and last pass; main then times all three by
// hand in alternation, and the closing ratio comes from those hand timings.
constexpr int Questions = 2000;
// Question 10, 20 and so on carry a picture, 200 in all and five among the first fifty. The file
// count expected in convertRun depends on this value.
constexpr int PictureEvery = 10;

QByteArray exportFile()
{
    const QByteArray picture
        = Fixtures::readAll(QStringLiteral(ERUDAN_SOURCE_DIR "/examples/geometry_circle.png"));
    // The category entry is a question element too, but readerRun expects exactly Questions
    // results, so it must not be counted as one.
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n"
                     "<question type=\"category\"><category><text>$course$/top/История, "
                     "итоговый тест</text></category></question>\n";
    for (int q = 1; q <= Questions; ++q) {
        const QByteArray n = QByteArray::number(q);
        const bool withPicture = q % PictureEvery == 0;
        // CDATA lets the HTML tags and &laquo; pass as plain characters; outside it, XML would
        // reject &laquo; as an undeclared entity.
        xml += "<question type=\"multichoice\">\n<name><text>Вопрос " + n
            + "</text></name>\n<questiontext format=\"html\"><text><![CDATA[<p>В каком году "
              "произошло событие номер "
            + n + " из учебника истории &laquo;Россия в мире&raquo;?</p>"
            + (withPicture ? "<p><img src=\"@@PLUGINFILE@@/map" + n + ".png\" alt=\"\"></p>"
                           : QByteArray())
            + "]]></text>\n";
        // The file name must match the one after @@PLUGINFILE@@ in the text, such as map10.png for
        // question 10.
        if (withPicture) {
            xml += "<file name=\"map" + n + ".png\" path=\"/\" encoding=\"base64\">"
                + picture.toBase64() + "</file>\n";
        }
        xml += "</questiontext>\n<generalfeedback format=\"html\"><text></text></generalfeedback>\n"
               "<defaultgrade>1.0000000</defaultgrade><penalty>0.3333333</penalty>"
               "<hidden>0</hidden>\n<single>true</single><shuffleanswers>true</shuffleanswers>"
               "<answernumbering>abc</answernumbering>\n";
        // The second answer is the right one. Question 1 offers 1601 to 1604 with 1602 correct;
        // the remainder keeps years between 1600 and 1902.
        for (int a = 0; a < 4; ++a) {
            xml += "<answer fraction=\"" + QByteArray(a == 1 ? "100" : "0")
                + "\" format=\"html\"><text><![CDATA[<p>" + QByteArray::number(1600 + q % 300 + a)
                + " год</p>]]></text><feedback format=\"html\"><text></text></feedback></answer>\n";
        }
        xml += "</question>\n";
    }
    return xml + "</quiz>\n";
}

// The same questions as plain text: Aiken, and GIFT with an escaped character in each question.
QString aikenText()
{
    QString text;
    for (int q = 1; q <= Questions; ++q) {
        text += QStringLiteral("В каком году произошло событие номер %1 из учебника истории?\n")
                    .arg(q);
        for (int a = 0; a < 4; ++a)
            text += QStringLiteral("%1. %2 год\n").arg(QChar(u'A' + a)).arg(1600 + q % 300 + a);
        text += QStringLiteral("ANSWER: B\n\n");
    }
    return text;
}

QString giftText()
{
    QString text = QStringLiteral("$CATEGORY: $course$/top/История, итоговый тест\n\n");
    for (int q = 1; q <= Questions; ++q) {
        text += QStringLiteral("::Вопрос %1::[plain]В каком году произошло событие номер %1 из "
                               "учебника \\{истории\\}? {\n")
                    .arg(q);
        for (int a = 0; a < 4; ++a)
            text += (a == 1 ? QStringLiteral("\t=") : QStringLiteral("\t~"))
                + QStringLiteral("%1 год\n").arg(1600 + q % 300 + a);
        text += QStringLiteral("}\n\n");
    }
    return text;
}

struct Fixture
{
    QTemporaryDir dir;
    QString input;
    qint64 bytes = 0;
    QString aiken = aikenText();
    QString gift = giftText();
    Fixture()
    {
        const QByteArray xml = exportFile();
        bytes = xml.size();
        input = Fixtures::writeFile(dir, QStringLiteral("история.xml"), xml);
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

// The file read and every token of it taken, as any reader of the format must.
bool xmlOnlyRun()
{
    QFile file(fixture().input);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader xml(file.readAll());
    qsizetype characters = 0;
    // atEnd() also turns true on a parse error, so malformed input ends the loop and only
    // hasError() tells the two apart.
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::Characters)
            characters += xml.text().size();
    }
    benchmark::DoNotOptimize(characters);
    return !xml.hasError();
}

// Our reader of the format alone, the file read into questions, nothing converted or written.
bool readerRun()
{
    QFile file(fixture().input);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    FormatNotes notes;
    const Quiz quiz = MoodleXmlFormat::read(file.readAll(), notes);
    benchmark::DoNotOptimize(quiz.questions.constData());
    return quiz.questions.size() == Questions;
}

// The text split into a list of its lines, each one's blanks trimmed: what the plainest reader
// of a line format does before it looks at a line.
bool lineSplit(const QString &text)
{
    const QStringList lines = text.split(u'\n');
    qsizetype characters = 0;
    for (const QString &line : lines)
        characters += line.trimmed().size();
    benchmark::DoNotOptimize(characters);
    return characters > 0;
}

bool aikenSplitRun()
{
    return lineSplit(fixture().aiken);
}

bool giftSplitRun()
{
    return lineSplit(fixture().gift);
}

bool aikenRun()
{
    FormatNotes notes;
    const Quiz quiz = AikenFormat::read(fixture().aiken, notes);
    benchmark::DoNotOptimize(quiz.questions.constData());
    return quiz.questions.size() == Questions;
}

bool giftRun()
{
    FormatNotes notes;
    const Quiz quiz = GiftFormat::read(fixture().gift, fixture().dir.path(), notes);
    benchmark::DoNotOptimize(quiz.questions.constData());
    return quiz.questions.size() == Questions;
}

bool convertRun()
{
    const Converter::Result r = Converter::run(
        { fixture().input, fixture().dir.filePath(QStringLiteral("история.tst")) });
    // Six files are one test plus the pictures of questions 10, 20, 30, 40 and 50. A status of 1
    // is accepted as well as 0.
    return r.status <= 1 && r.written.size() == 6;
}

void BM_XmlReaderAlone(benchmark::State &state)
{
    for (auto _ : state) {
        if (!xmlOnlyRun())
            state.SkipWithError("the file did not read");
    }
}
BENCHMARK(BM_XmlReaderAlone)->Unit(benchmark::kMillisecond);

void BM_Convert(benchmark::State &state)
{
    for (auto _ : state) {
        if (!convertRun())
            state.SkipWithError("the conversion failed");
    }
}
BENCHMARK(BM_Convert)->Unit(benchmark::kMillisecond);

// The reader of a line format against a split of its text into lines, the fastest of
// alternating rounds of each.
void compareWithLineSplit(const char *format, bool (*read)(), bool (*split)())
{
    double reader = 1e30;
    double lines = 1e30;
    for (int round = 0; round < 7; ++round) {
        fastestRound(split, lines);
        fastestRound(read, reader);
    }
    std::printf("%s of %d questions: reader %.2f ms, its lines split %.2f ms; reader / line "
                "split = %.2f (goal: at most 2)\n",
        format, Questions, reader, lines, reader / lines);
}

} // namespace

int main(int argc, char **argv)
{
    Scratch::pointHomeAtScratch();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::printf("Moodle XML of %d questions, a picture in every %dth, %lld bytes\n", Questions,
        PictureEvery, static_cast<long long>(fixture().bytes));
    benchmark::RunSpecifiedBenchmarks();
    double xml = 1e30;
    double convert = 1e30;
    double reader = 1e30;
    for (int round = 0; round < 7; ++round) {
        fastestRound(xmlOnlyRun, xml);
        fastestRound(convertRun, convert);
        fastestRound(readerRun, reader);
    }
    std::printf(
        "fastest of alternating rounds: conversion %.1f ms, QXmlStreamReader alone %.1f ms; "
        "the format's reader alone %.1f ms\n",
        convert, xml, reader);
    std::printf("conversion / reading = %.2f (goal: at most 2)\n", convert / xml);
    compareWithLineSplit("Aiken", aikenRun, aikenSplitRun);
    compareWithLineSplit("GIFT", giftRun, giftSplitRun);
    benchmark::Shutdown();
    return 0;
}
