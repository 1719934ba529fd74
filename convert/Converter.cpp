#include "convert/Converter.h"

#include "checker/InstalledFonts.h"
#include "checker/Report.h"
#include "checker/TestFileCheck.h"
#include "core/Cp1251.h"
#include "formats/AikenFormat.h"
#include "formats/GiftFormat.h"
#include "formats/MoodleXmlFormat.h"
#include "formats/QuizTest.h"
#include "runner/TestFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

const char *const HelpText
    = R"(Использование: erudan-convert [--from ФОРМАТ] [--to ФОРМАТ] [ПАРАМЕТРЫ] ВХОД ВЫХОД

Переводит тест Эрудана (.tst) в вопросы Moodle и обратно. ФОРМАТ: tst, aiken, gift,
moodle-xml. Без --from и --to формат узнаётся по имени файла: .tst — тест, .gift — GIFT,
.xml — Moodle XML; входной .txt — GIFT, если в нём есть «{», иначе Aiken. Один из двух
файлов всегда тест.

В тест (--to tst) входят вопросы с выбором одного верного ответа из 2–5; остальные
пропускаются с предупреждением. Рисунки записываются в папку рядом с тестом, названную
по его имени.
  --title НАЗВАНИЕ       название теста (иначе категория из файла, иначе имя файла)
  --ask N                сколько вопросов задавать (иначе все)
  --time СЕКУНДЫ         время на вопрос (иначе без ограничения)
  --password-file ФАЙЛ   пароль результата — первая строка файла (до 5 знаков)
  --replace              заменять знаки, которых нет в кодовой странице 1251
                         (≤ → <=, × → x, ² → ^2 …), каждая замена — предупреждение

  --json                 выдать отчёт одним документом JSON
  --help                 показать эту справку
  --version              показать версию

Отчёт — как у erudan-check: ФАЙЛ:СТРОКА: ошибка|предупреждение: …, затем итог.
При ошибке ничего не записывается. Пароль не выводится никогда.

Код завершения: 0 — только заметки, 1 — есть предупреждения, 2 — есть ошибки,
64 — неверная командная строка.
)";

enum class Format { None, Tst, Aiken, Gift, MoodleXml };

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

// The largest input read: far beyond any test or question bank a school keeps.
constexpr qint64 MaxInputSize = 256 * 1024 * 1024;

Format guessed(const QString &path, bool input)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("tst"))
        return Format::Tst;
    if (suffix == QLatin1String("gift"))
        return Format::Gift;
    if (suffix == QLatin1String("xml"))
        return Format::MoodleXml;
    if (suffix == QLatin1String("txt") && input) {
        QFile file(path);
        if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
            return Format::Aiken; // the read of the input reports it
        return file.read(MaxInputSize).contains('{') ? Format::Gift : Format::Aiken;
    }
    return Format::None;
}

Converter::Result usage(const QString &why)
{
    Converter::Result r;
    r.err = (QStringLiteral("erudan-convert: ") + why
        + QStringLiteral("; справка: erudan-convert --help\n"))
                .toUtf8();
    r.status = Converter::UsageError;
    return r;
}

class NoFonts final : public InstalledFonts
{
public:
    bool known() override { return false; }
    bool has(const QString &) override { return true; }
    QString fallbackFor(const QString &family) override { return family; }
};

Finding finding(const FormatNote &note)
{
    Finding f;
    switch (note.severity) {
    case FormatNote::Severity::Error:
        f.severity = Finding::Severity::Error;
        break;
    case FormatNote::Severity::Warning:
        f.severity = Finding::Severity::Warning;
        break;
    case FormatNote::Severity::Note:
        f.severity = Finding::Severity::Note;
        break;
    }
    f.code = note.code;
    f.line = note.line;
    f.question = note.question;
    f.message = note.message;
    return f;
}

struct Options
{
    Format from = Format::None;
    Format to = Format::None;
    QString input;
    QString output;
    QString passwordFile;
    QuizTest::Options test;
    bool json = false;
};

class Conversion
{
public:
    explicit Conversion(const Options &options)
        : m_options(options)
    {
        m_report.path = options.input;
    }

    Converter::Result run()
    {
        if (m_options.to == Format::Tst)
            intoTest();
        else
            outOfTest();
        m_report.sort();
        QList<FileReport> reports { m_report };
        Converter::Result r;
        r.out = m_options.json ? Report::json(reports) : Report::text(reports);
        r.status = Report::exitStatus(reports);
        r.written = m_written;
        r.reports = reports;
        return r;
    }

private:
    void note(const FormatNote &n) { m_report.findings.append(finding(n)); }
    void notes(const FormatNotes &all)
    {
        for (const FormatNote &n : all)
            note(n);
    }
    bool failed() const { return m_report.count(Finding::Severity::Error) > 0; }
    void error(const QString &code, const QString &message)
    {
        note(QuizNotes::error(code, message));
    }

    bool readInput(QByteArray &bytes)
    {
        QFile file(m_options.input);
        if (!QFileInfo(m_options.input).isFile() || !file.open(QIODevice::ReadOnly)) {
            error(QStringLiteral("cannot-open"), QStringLiteral("файл не открывается для чтения"));
            return false;
        }
        if (file.size() > MaxInputSize) {
            error(QStringLiteral("input-too-large"),
                QStringLiteral("файл больше %1 МБ").arg(MaxInputSize >> 20));
            return false;
        }
        bytes = file.readAll();
        return true;
    }

    // The folder beside the output, named after it, where its pictures go.
    QString pictureFolderName() const
    {
        return QuizTest::safeFolderName(QFileInfo(m_options.output).completeBaseName());
    }
    QString pictureDir() const { return QFileInfo(m_options.output).absolutePath(); }

    bool writeFile(const QString &path, const QByteArray &bytes)
    {
        if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
            error(QStringLiteral("cannot-write"),
                QStringLiteral("не удаётся создать папку «%1»")
                    .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath())));
            return false;
        }
        QSaveFile file(path);
        // Unbuffered, so that a write cut short (a full disk) is seen before the commit.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
            || file.write(bytes) != bytes.size() || !file.commit()) {
            error(QStringLiteral("cannot-write"),
                QStringLiteral("не удаётся записать «%1»: %2")
                    .arg(QDir::toNativeSeparators(path), file.errorString()));
            return false;
        }
        m_written.append(path);
        return true;
    }

    bool readPassword(QString &password)
    {
        if (m_options.passwordFile.isEmpty())
            return true;
        QFile file(m_options.passwordFile);
        const QString name = QDir::toNativeSeparators(m_options.passwordFile);
        if (!QFileInfo(m_options.passwordFile).isFile() || !file.open(QIODevice::ReadOnly)) {
            error(QStringLiteral("password-file-unreadable"),
                QStringLiteral("файл пароля «%1» не открывается").arg(name));
            return false;
        }
        FormatNotes ignored;
        QString text = QuizNotes::decodeText(file.read(4096), ignored);
        const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
        password = end < 0 ? text : text.left(end);
        QString why;
        if (password.isEmpty())
            why = QStringLiteral("первая строка пуста");
        else if (password.size() > RunState::PasswordLength)
            why = QStringLiteral("пароль длиннее %1 знаков").arg(RunState::PasswordLength);
        for (QChar c : password) {
            if (why.isEmpty() && !TestFile::isTypablePasswordCode(Cp1251::codeOf(c)))
                why = QStringLiteral("в пароле есть знак, который нельзя набрать на клавиатуре");
        }
        if (!why.isEmpty()) {
            error(QStringLiteral("password-invalid"),
                QStringLiteral("файл пароля «%1»: %2").arg(name, why));
            password.clear();
            return false;
        }
        return true;
    }

    void intoTest()
    {
        QByteArray bytes;
        if (!readInput(bytes))
            return;
        FormatNotes found;
        Quiz quiz;
        if (m_options.from == Format::MoodleXml) {
            quiz = MoodleXmlFormat::read(bytes, found);
        } else {
            const QString text = QuizNotes::decodeText(bytes, found);
            const QString folder = QFileInfo(m_options.input).absolutePath();
            quiz = m_options.from == Format::Gift ? GiftFormat::read(text, folder, found)
                                                  : AikenFormat::read(text, found);
        }
        notes(found);
        if (failed())
            return;
        QuizTest::Options options = m_options.test;
        if (!readPassword(options.password))
            return;
        options.fallbackTitle = QFileInfo(m_options.input).completeBaseName();
        options.pictureFolder = pictureFolderName();
        QuizTest::Test test;
        FormatNotes converted;
        const bool ok = QuizTest::toTest(quiz, options, test, converted);
        notes(converted);
        if (!ok || failed())
            return;
        QByteArray content;
        const TestFileWriter::Result written
            = TestFileWriter::bytes(test.file, test.header, content);
        if (!written) {
            error(QStringLiteral("test-not-writable"),
                QStringLiteral("тест не удаётся записать так, чтобы программа прочла его "
                               "верно (ошибка %1)")
                    .arg(int(written.problem)));
            return;
        }
        for (const QuizTest::Picture &p : test.pictures) {
            if (!writeFile(QDir(pictureDir()).filePath(p.fileName), p.bytes))
                return;
        }
        if (!writeFile(m_options.output, content))
            return;
        note(noteOf(QStringLiteral("written"),
            QStringLiteral("записан тест «%1»: вопросов %2, задаётся %3, рисунков %4")
                .arg(test.file.TestTitle)
                .arg(test.header[RunState::QuestionCount].toIndex())
                .arg(test.header[RunState::AskCount].toIndex())
                .arg(test.pictures.size())));
    }

    void outOfTest()
    {
        TestFile test;
        RunState header;
        if (!test.load(m_options.input, header)) {
            NoFonts fonts;
            TestFileCheck check(fonts);
            const FileReport checked = check.check(m_options.input);
            for (const Finding &f : checked.findings) {
                if (f.severity == Finding::Severity::Error)
                    m_report.findings.append(f);
            }
            if (!failed())
                error(QStringLiteral("test-refused"),
                    QStringLiteral("программа не примет этот тест"));
            return;
        }
        FormatNotes found;
        Quiz quiz = QuizTest::fromTest(test, header, found);
        QuizTest::notesForHeader(header, found);
        QByteArray out;
        int pictures = 0;
        for (const QuizQuestion &q : quiz.questions)
            pictures += int(q.pictures.size());
        if (m_options.to == Format::Aiken) {
            found.append(QuizNotes::warning(QStringLiteral("title-dropped"),
                QStringLiteral("в формате Aiken нет названия: «%1» не переносится")
                    .arg(test.TestTitle)));
            if (pictures > 0) {
                found.append(QuizNotes::warning(QStringLiteral("pictures-dropped"),
                    QStringLiteral("в формате Aiken нет рисунков: %1 не переносятся")
                        .arg(pictures)));
            }
            out = AikenFormat::write(quiz).toUtf8();
        } else if (m_options.to == Format::Gift) {
            // The pictures go into the folder named after the output, under names of their own.
            QSet<QString> used;
            QHash<QString, QString> nameOf; // by bytes
            QList<QPair<QString, QByteArray>> files;
            for (QuizQuestion &q : quiz.questions) {
                for (QuizPicture &p : q.pictures) {
                    const QString key = QString::fromLatin1(p.bytes.toBase64()) + p.name;
                    if (!nameOf.contains(key)) {
                        nameOf.insert(key, QuizTest::safeFileName(p.name, p.bytes, used));
                        files.append({ nameOf.value(key), p.bytes });
                    }
                    p.name = nameOf.value(key);
                }
            }
            notes(found);
            found.clear();
            for (const auto &f : files) {
                if (!writeFile(QDir(pictureDir()).filePath(pictureFolderName() + u'/' + f.first),
                        f.second))
                    return;
            }
            out = GiftFormat::write(quiz, test.TestTitle, pictureFolderName()).toUtf8();
        } else {
            out = MoodleXmlFormat::write(quiz, test.TestTitle);
        }
        notes(found);
        if (!writeFile(m_options.output, out))
            return;
        note(noteOf(QStringLiteral("written"),
            QStringLiteral("записано вопросов %1, рисунков %2")
                .arg(quiz.questions.size())
                .arg(m_options.to == Format::Aiken ? 0 : pictures)));
    }

    static FormatNote noteOf(const QString &code, const QString &message)
    {
        FormatNote n;
        n.severity = FormatNote::Severity::Note;
        n.code = code;
        n.message = message;
        return n;
    }

    Options m_options;
    FileReport m_report;
    QStringList m_written;
};

bool wholeNumber(const QString &text, int lo, int hi, int *out)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < lo || v > hi)
        return false;
    *out = v;
    return true;
}

} // namespace

namespace Converter {

Result run(const QStringList &arguments)
{
    Options o;
    QStringList files;
    bool optionsEnded = false;
    QSet<QString> seen;
    for (int i = 0; i < arguments.size(); ++i) {
        QString a = arguments.at(i);
        if (optionsEnded || !a.startsWith(u'-') || a == QLatin1String("-")) {
            files.append(a);
            continue;
        }
        if (a == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            Result r;
            r.out = QByteArray(HelpText);
            return r;
        }
        if (a == QLatin1String("--version")) {
            Result r;
            r.out = QByteArrayLiteral("erudan-convert " ERUDAN_VERSION "\n");
            return r;
        }
        QString value;
        const qsizetype eq = a.indexOf(u'=');
        const bool inlineValue = eq > 0;
        if (inlineValue) {
            value = a.mid(eq + 1);
            a = a.left(eq);
        }
        static const QStringList flags { QStringLiteral("--json"), QStringLiteral("--replace") };
        static const QStringList valued { QStringLiteral("--from"), QStringLiteral("--to"),
            QStringLiteral("--title"), QStringLiteral("--ask"), QStringLiteral("--time"),
            QStringLiteral("--password-file") };
        if (a == QLatin1String("--password"))
            return usage(QStringLiteral("пароль в командной строке видят другие пользователи: "
                                        "запишите его в файл и укажите --password-file ФАЙЛ"));
        if (!flags.contains(a) && !valued.contains(a))
            return usage(QStringLiteral("неизвестный параметр «%1»").arg(arguments.at(i)));
        if (seen.contains(a))
            return usage(QStringLiteral("параметр %1 указан дважды").arg(a));
        seen.insert(a);
        if (flags.contains(a)) {
            if (inlineValue)
                return usage(QStringLiteral("у параметра %1 нет значения").arg(a));
            (a == QLatin1String("--json") ? o.json : o.test.replace) = true;
            continue;
        }
        if (!inlineValue) {
            if (i + 1 >= arguments.size())
                return usage(QStringLiteral("после %1 нет значения").arg(a));
            value = arguments.at(++i);
        }
        if (a == QLatin1String("--from") || a == QLatin1String("--to")) {
            const Format f = formatNamed(value);
            if (f == Format::None)
                return usage(QStringLiteral("неизвестный формат «%1»: tst, aiken, gift или "
                                            "moodle-xml")
                                 .arg(value));
            (a == QLatin1String("--from") ? o.from : o.to) = f;
        } else if (a == QLatin1String("--title")) {
            o.test.title = value.trimmed();
            if (o.test.title.isEmpty())
                return usage(QStringLiteral("название после --title пусто"));
        } else if (a == QLatin1String("--ask")) {
            if (!wholeNumber(value, 1, TestFile::MaxRows, &o.test.askCount))
                return usage(
                    QStringLiteral("--ask: нужно целое число от 1 до %1").arg(TestFile::MaxRows));
        } else if (a == QLatin1String("--time")) {
            if (!wholeNumber(value, 0, 32767, &o.test.timeLimit))
                return usage(QStringLiteral("--time: нужно целое число секунд от 0 до 32767"));
        } else {
            o.passwordFile = value;
            if (value.isEmpty())
                return usage(QStringLiteral("после --password-file нет файла"));
        }
    }
    if (files.size() != 2)
        return usage(QStringLiteral("нужны два файла: ВХОД и ВЫХОД"));
    o.input = files.at(0);
    o.output = files.at(1);
    if (o.from == Format::None)
        o.from = guessed(o.input, true);
    if (o.to == Format::None)
        o.to = guessed(o.output, false);
    if (o.from == Format::None)
        return usage(QStringLiteral("формат «%1» не узнать по имени: укажите --from").arg(o.input));
    if (o.to == Format::None)
        return usage(QStringLiteral("формат «%1» не узнать по имени: укажите --to").arg(o.output));
    if ((o.from == Format::Tst) == (o.to == Format::Tst))
        return usage(QStringLiteral("один из файлов должен быть тестом (tst), а другой — нет"));
    if (o.to != Format::Tst) {
        for (const char *only : { "--title", "--ask", "--time", "--password-file", "--replace" }) {
            if (seen.contains(QLatin1String(only)))
                return usage(
                    QStringLiteral("параметр %1 — только для --to tst").arg(QLatin1String(only)));
        }
    }
    const QFileInfo in(o.input);
    const QFileInfo out(o.output);
    if (in.exists() && out.exists() && in.canonicalFilePath() == out.canonicalFilePath())
        return usage(QStringLiteral("ВЫХОД — тот же файл, что ВХОД: он не будет перезаписан"));
    return Conversion(o).run();
}

} // namespace Converter
