// erudan-convert over a Moodle XML export of 2,000 multiple-choice questions, a picture embedded
// in every tenth, against reading the same file with QXmlStreamReader alone (every token, the
// text of every element touched). The whole conversion (read, HTML to text, pictures decoded,
// the first 50 questions written as a test with their pictures) should cost at most 2 times
// that.
#include "convert/Converter.h"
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

struct Fixture
{
    // Holds the input and the converted output; the folder is deleted with the fixture at program
    // exit.
    QTemporaryDir dir;
    QString input;
    qint64 bytes = 0;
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

// The fastest of alternating rounds of each: on a busy machine the figure least disturbed.
void fastest(bool (*work)(), double &best)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    const double ms
        = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count();
    // The callers start best at 1e30, so the first round always replaces it.
    best = std::min(best, ms);
}

} // namespace

int main(int argc, char **argv)
{
    Scratch::pointHomeAtScratch();
    QCoreApplication app(argc, argv);
    // Initialize removes the flags it knows from argv, so whatever remains afterwards is reported
    // as unrecognized.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::printf("Moodle XML of %d questions, a picture in every %dth, %lld bytes\n", Questions,
        PictureEvery, static_cast<long long>(fixture().bytes));
    benchmark::RunSpecifiedBenchmarks();
    double xml = 1e30;
    double convert = 1e30;
    double reader = 1e30;
    // Taking turns within each round spreads a slow spell of the machine over all three passes
    // instead of skewing one.
    for (int round = 0; round < 7; ++round) {
        fastest(xmlOnlyRun, xml);
        fastest(convertRun, convert);
        fastest(readerRun, reader);
    }
    std::printf(
        "fastest of alternating rounds: conversion %.1f ms, QXmlStreamReader alone %.1f ms; "
        "the format's reader alone %.1f ms\n",
        convert, xml, reader);
    // With 30 ms for converting and 20 ms for reading this prints 1.50, within the goal. The
    // reader's own time does not enter the ratio.
    std::printf("conversion / reading = %.2f (goal: at most 2)\n", convert / xml);
    benchmark::Shutdown();
    return 0;
}
