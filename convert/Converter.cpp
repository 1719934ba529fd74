#include "convert/Converter.h"

#include "checker/Report.h"
#include "core/Cp1251.h"
#include "formats/Conversion.h"
#include "formats/QuizTest.h"
#include "platform/CappedRead.h"
#include "platform/InstalledFonts.h"
#include "runner/TestFileCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// A raw string, printed with its line breaks and spaces as they stand. The password length is
// written out here, while readPassword() takes it from RunState::PasswordLength, so a change has
// to be made in both places.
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

using Conversion::Format;

Converter::Result usage(const QString &why)
{
    Converter::Result r;
    static_cast<ToolOptions::Answer &>(r) = ToolOptions::usage("erudan-convert", why);
    return r;
}

// Lets outOfTest() use TestFileCheck without a font list. As known() is false, FontCheck gives no
// warning about missing families and does not go on to ask for a fallback.
class NoFonts final : public InstalledFonts
{
public:
    bool known() override { return false; }
    bool has(const QString &) override { return true; }
    QString fallbackFor(const QString &family) override { return family; }
};

// What the command line asked for. A format stays None until it is named or guessed, and test
// holds the settings that make sense just for output as a test.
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

// The command line's conversion: the file read, converted and written through the conversion
// of erudan_core, its report printed as erudan-check prints one.
class CommandLine
{
public:
    explicit CommandLine(const Options &options)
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
        // Moves the closing note about what was written behind the errors and warnings, as sort()
        // ranks notes last.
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
    void note(const FormatNote &n) { m_report.findings.append(n); }
    void take(const FileReport &report)
    {
        for (const Finding &f : report.findings)
            note(f);
    }
    bool failed() const { return m_report.count(Finding::Severity::Error) > 0; }
    void error(const QString &code, const QString &message)
    {
        note(QuizNotes::error(code, message));
    }

    // The folder beside the output, named after it, where its pictures go.
    QString pictureFolderName() const
    {
        return QuizTest::safeFolderName(QFileInfo(m_options.output).completeBaseName());
    }

    bool readPassword(QString &password)
    {
        if (m_options.passwordFile.isEmpty())
            return true;
        const Platform::CappedRead file
            = Platform::readCapped(m_options.passwordFile, 1 << 20, Platform::Links::Follow);
        const QString name = QDir::toNativeSeparators(m_options.passwordFile);
        if (!file.ok()) {
            error(QStringLiteral("password-file-unreadable"),
                QStringLiteral("файл пароля «%1» не открывается").arg(name));
            return false;
        }
        FormatNotes ignored;
        QString text = QuizNotes::decodeText(file.bytes.left(4096), ignored);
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
        Conversion::Questions questions
            = Conversion::readQuestions(m_options.input, m_options.from);
        take(questions.report);
        if (!questions.ok)
            return;
        QuizTest::Options options = m_options.test;
        if (!readPassword(options.password))
            return;
        options.fallbackTitle = QFileInfo(m_options.input).completeBaseName();
        options.pictureFolder = pictureFolderName();
        questions.report = FileReport(); // taken above: toTest's report adds its own only
        const Conversion::Imported imported = Conversion::toTest(questions, options);
        take(imported.report);
        if (!imported.ok)
            return;
        if (!Conversion::writeFiles(
                m_options.output, imported.bytes, imported.test.pictures, m_report, m_written))
            return;
        const QuizTest::Test &test = imported.test;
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
        const Conversion::Exported exported
            = Conversion::exportTest(test, header, m_options.to, pictureFolderName(),
                [&test](const QString &name) { return PictureFile::locate(test.TestDir, name); });
        take(exported.report);
        if (!exported.ok)
            return;
        if (!Conversion::writeFiles(
                m_options.output, exported.bytes, exported.pictures, m_report, m_written))
            return;
        note(noteOf(QStringLiteral("written"),
            QStringLiteral("записано вопросов %1, рисунков %2")
                .arg(exported.questions)
                .arg(exported.picturesShown)));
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
    // In the order of writing, so pictures come before the file that uses them.
    QStringList m_written;
};

// Both limits are included. Text that is not a number, such as 12a, or one too large for an int
// fails in toInt(), and *out then keeps its value, so a default survives.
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
        const ToolOptions::Common common = ToolOptions::common(a);
        if (common == ToolOptions::Common::Help || common == ToolOptions::Common::Version) {
            Result r;
            static_cast<ToolOptions::Answer &>(r)
                = ToolOptions::answer(common, "erudan-convert", HelpText);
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
            (common == ToolOptions::Common::Json ? o.json : o.test.replace) = true;
            continue;
        }
        if (!inlineValue) {
            if (i + 1 >= arguments.size())
                return usage(QStringLiteral("после %1 нет значения").arg(a));
            value = arguments.at(++i);
        }
        if (a == QLatin1String("--from") || a == QLatin1String("--to")) {
            const Format f = Conversion::formatNamed(value);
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
        o.from = Conversion::formatOf(o.input, true);
    if (o.to == Format::None)
        o.to = Conversion::formatOf(o.output, false);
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
    return CommandLine(o).run();
}

} // namespace Converter
