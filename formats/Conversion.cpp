#include "formats/Conversion.h"

#include "formats/AikenFormat.h"
#include "formats/GiftFormat.h"
#include "formats/MoodleXmlFormat.h"
#include "formats/OutputCommit.h"
#include "platform/CappedRead.h"
#include "runner/TestFileWriter.h"

#include <QFileInfo>

namespace Conversion {

namespace {

bool failed(const FileReport &report)
{
    return report.count(Finding::Severity::Error) > 0;
}

void add(FileReport &report, const FormatNotes &notes)
{
    for (const FormatNote &n : notes)
        report.findings.append(n);
}

void error(FileReport &report, const QString &code, const QString &message)
{
    report.findings.append(QuizNotes::error(code, message));
}

bool readInput(const QString &path, QByteArray &bytes, FileReport &report)
{
    const Platform::CappedRead read
        = Platform::readCapped(path, MaxInputSize, Platform::Links::Follow);
    if (!read.ok()) {
        const bool large = read.status == Platform::CappedRead::Status::TooLarge;
        error(report, large ? QStringLiteral("input-too-large") : QStringLiteral("cannot-open"),
            QStringLiteral("файл не прочитан: %1").arg(read.why(MaxInputSize)));
        return false;
    }
    bytes = read.bytes;
    return true;
}

} // namespace

Format formatNamed(const QString &name)
{
    if (name == QLatin1String("tst"))
        return Format::Tst;
    if (name == QLatin1String("aiken"))
        return Format::Aiken;
    if (name == QLatin1String("gift"))
        return Format::Gift;
    if (name == QLatin1String("moodle-xml"))
        return Format::MoodleXml;
    return Format::None;
}

Format formatOf(const QString &path, bool input)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("tst"))
        return Format::Tst;
    if (suffix == QLatin1String("gift"))
        return Format::Gift;
    if (suffix == QLatin1String("xml"))
        return Format::MoodleXml;
    if (suffix == QLatin1String("txt") && input) // the read of the input reports a failure
        return Platform::readCapped(path, MaxInputSize, Platform::Links::Follow).bytes.contains('{')
            ? Format::Gift
            : Format::Aiken;
    return Format::None;
}

Questions readQuestions(const QString &path, Format from)
{
    Questions read;
    read.report.path = path;
    QByteArray bytes;
    if (!readInput(path, bytes, read.report))
        return read;
    FormatNotes found;
    if (from == Format::MoodleXml) {
        read.quiz = MoodleXmlFormat::read(bytes, found);
    } else {
        const QString text = QuizNotes::decodeText(bytes, found);
        const QString folder = QFileInfo(path).absolutePath();
        read.quiz = from == Format::Gift ? GiftFormat::read(text, folder, found)
                                         : AikenFormat::read(text, found);
    }
    add(read.report, found);
    read.ok = !failed(read.report);
    return read;
}

Imported toTest(const Questions &questions, const QuizTest::Options &options)
{
    Imported imported;
    imported.report = questions.report;
    FormatNotes converted;
    const bool ok = QuizTest::toTest(questions.quiz, options, imported.test, converted);
    add(imported.report, converted);
    if (!ok || failed(imported.report))
        return imported;
    const TestFileWriter::Result written
        = TestFileWriter::bytes(imported.test.file, imported.test.header, imported.bytes);
    if (!written) {
        error(imported.report, QStringLiteral("test-not-writable"),
            QStringLiteral("тест не удаётся записать так, чтобы программа прочла его "
                           "верно (ошибка %1)")
                .arg(int(written.problem)));
        return imported;
    }
    imported.ok = true;
    return imported;
}

Imported importFile(const QString &path, Format from, QuizTest::Options options)
{
    const Questions questions = readQuestions(path, from);
    if (!questions.ok) {
        Imported refused;
        refused.report = questions.report;
        return refused;
    }
    if (options.fallbackTitle.isEmpty())
        options.fallbackTitle = QFileInfo(path).completeBaseName();
    return toTest(questions, options);
}

Exported exportTest(const TestFile &test, const RunState &header, Format to,
    const QString &pictureFolder, const PictureLookup &pictures)
{
    Exported exported;
    FormatNotes found;
    Quiz quiz = QuizTest::fromTest(test, header, found, pictures);
    QuizTest::notesForHeader(header, found);
    int shown = 0;
    for (const QuizQuestion &q : quiz.questions)
        shown += int(q.pictures.size());
    if (to == Format::Aiken) {
        found.append(QuizNotes::warning(QStringLiteral("title-dropped"),
            QStringLiteral("в формате Aiken нет названия: «%1» не переносится")
                .arg(test.TestTitle)));
        if (shown > 0) {
            found.append(QuizNotes::warning(QStringLiteral("pictures-dropped"),
                QStringLiteral("в формате Aiken нет рисунков: %1 не переносятся").arg(shown)));
        }
        exported.bytes = AikenFormat::write(quiz).toUtf8();
        shown = 0;
    } else if (to == Format::Gift) {
        // The pictures go into the folder named after the output, under names of their own.
        QSet<QString> used;
        QHash<QString, QString> nameOf; // by bytes
        for (QuizQuestion &q : quiz.questions) {
            for (QuizPicture &p : q.pictures) {
                const QString key = QString::fromLatin1(p.bytes.toBase64()) + p.name;
                if (!nameOf.contains(key)) {
                    nameOf.insert(key, QuizTest::safeFileName(p.name, p.bytes, used));
                    exported.pictures.append({ pictureFolder + u'/' + nameOf.value(key), p.bytes });
                }
                p.name = nameOf.value(key);
            }
        }
        exported.bytes = GiftFormat::write(quiz, test.TestTitle, pictureFolder).toUtf8();
    } else {
        exported.bytes = MoodleXmlFormat::write(quiz, test.TestTitle);
    }
    add(exported.report, found);
    exported.questions = int(quiz.questions.size());
    exported.picturesShown = shown;
    exported.ok = !failed(exported.report);
    return exported;
}

bool writeFiles(const QString &output, const QByteArray &bytes,
    const QList<QuizTest::Picture> &pictures, FileReport &report, QStringList &written)
{
    OutputCommit files(output);
    for (const QuizTest::Picture &p : pictures)
        files.addBeside(p.fileName, p.bytes);
    if (!files.commit(bytes)) {
        error(report, QStringLiteral("cannot-write"), files.failure());
        return false;
    }
    written = files.written();
    return true;
}

} // namespace Conversion
