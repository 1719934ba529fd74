#include "journal/JournalCommands.h"

#include "core/RunState.h"
#include "journal/ClassSheet.h"
#include "journal/ItemAnalysis.h"
#include "journal/JournalDoubt.h"
#include "journal/JournalExport.h"
#include "journal/JournalModel.h"
#include "journal/JournalPick.h"
#include "runner/TestFile.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace JournalCommands {

namespace {

using ToolOptions::Answer;

Answer usage(const QString &why)
{
    return ToolOptions::usage(Program, why);
}

Answer cannot(const QString &why, int status)
{
    Answer a;
    a.err
        = (QString::fromLatin1(Program) + QStringLiteral(": ") + why + QLatin1Char('\n')).toUtf8();
    a.status = status;
    return a;
}

// Why the journal folder cannot be read, or empty.
QString folderProblem(const QString &folder)
{
    const QFileInfo info(folder);
    if (!info.exists())
        return QStringLiteral("папки журнала %1 нет").arg(QDir::toNativeSeparators(folder));
    if (!info.isDir())
        return QStringLiteral("%1 — не папка").arg(QDir::toNativeSeparators(folder));
    if (!QDir(folder).isReadable())
        return QStringLiteral("папка журнала %1 не читается").arg(QDir::toNativeSeparators(folder));
    return {};
}

// The journal of the folder with the records the teacher accepted marked so, as the view
// reads it.
JournalFile::Contents readJournal(const QString &folder)
{
    return JournalFile::readFolder(
        folder, JournalFile::MaxFolderBytes, JournalDoubt::acceptedKeys());
}

// A date as the view's filter takes one: 2026-09-03 or 03.09.2026.
QDate dateOf(const QString &text)
{
    const QDate iso = QDate::fromString(text, Qt::ISODate);
    return iso.isValid() ? iso : QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
}

// The value of an option that takes one, or why there is none.
bool valueOf(const QStringList &arguments, qsizetype &i, QString &value, QString &why)
{
    if (i + 1 >= arguments.size() || arguments[i + 1].startsWith(QLatin1String("--"))) {
        why = QStringLiteral("после %1 нужно значение").arg(arguments[i]);
        return false;
    }
    value = arguments[++i];
    return true;
}

} // namespace

QString help()
{
    return QStringLiteral(
        "  erudan-journal --analysis ПАПКА-ЖУРНАЛА --test ФАЙЛ.tst [--all-endings] [--json]\n"
        "  erudan-journal --export ФАЙЛ.csv|ФАЙЛ.xlsx|ФАЙЛ.pdf [--class КЛАСС] [--from ДАТА]\n"
        "                 [--to ДАТА] [--all-endings] ПАПКА-ЖУРНАЛА\n"
        "--analysis печатает разбор теста по всем его прохождениям в журнале (все классы и\n"
        "даты; только завершённые без --all-endings), --json — для программ. --export\n"
        "записывает то же, что экспорт в окне журнала с этими фильтрами (.pdf — ведомость).\n"
        "Дата: 2026-09-03 или 03.09.2026. Коды выхода: 0 — готово, 1 — есть вопросы с\n"
        "пометками, 2 — не прочитать, 64 — ошибка в командной строке, 74 — не записать.\n");
}

namespace {

// --help and --version of a command: the program's.
// --help or --version anywhere: the program's answer to it, or none.
std::optional<Answer> commonAnswer(const QStringList &arguments, const QByteArray &programHelp)
{
    for (const QString &arg : arguments) {
        const ToolOptions::Common common = ToolOptions::common(arg);
        if (common == ToolOptions::Common::Help || common == ToolOptions::Common::Version)
            return ToolOptions::answer(common, Program, programHelp.constData());
    }
    return std::nullopt;
}

} // namespace

Answer analysis(const QStringList &arguments, const QByteArray &programHelp)
{
    if (const auto answer = commonAnswer(arguments, programHelp))
        return *answer;
    QString folder;
    QString test;
    bool json = false;
    bool allEndings = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        QString why;
        if (ToolOptions::common(arg) == ToolOptions::Common::Json)
            json = true;
        else if (arg == QLatin1String("--all-endings"))
            allEndings = true;
        else if ((arg == QLatin1String("--analysis") && !valueOf(arguments, i, folder, why))
            || (arg == QLatin1String("--test") && !valueOf(arguments, i, test, why)))
            return usage(why);
        else if (arg != QLatin1String("--analysis") && arg != QLatin1String("--test"))
            return usage(QStringLiteral("непонятный аргумент %1").arg(arg));
    }
    if (folder.isEmpty() || test.isEmpty())
        return usage(QStringLiteral("--analysis ждёт папку журнала и --test файл теста"));
    if (const QString problem = folderProblem(folder); !problem.isEmpty())
        return cannot(problem, CannotRead);

    TestFile file;
    RunState run;
    if (!file.load(test, run) || file.sha256().isEmpty())
        return cannot(
            QStringLiteral("файл теста %1 не прочитан").arg(QDir::toNativeSeparators(test)),
            CannotRead);
    const ItemAnalysis::TestShape shape = ItemAnalysis::shapeOf(
        file, run[RunState::QuestionCount].toIndex(), run[RunState::AskCount].toIndex());

    const JournalFile::Contents contents = readJournal(folder);
    const Rescoring::Contents rescorings = Rescoring::read(folder);
    const QList<JournalRecord> records
        = ItemAnalysis::recordsOf(contents.entries, file.sha256(), allEndings);
    ItemAnalysis::Options options;
    options.allEndings = allEndings;
    const ItemAnalysis::Analysis analysis
        = ItemAnalysis::analyse(records, file.sha256(), shape, rescorings.changes, options);

    Answer answer;
    answer.out = json ? ItemAnalysis::toJson(analysis)
                      : ItemAnalysis::toText(analysis, file.TestTitle).toUtf8();
    QString err;
    for (const QString &p : rescorings.problems)
        err += QString::fromLatin1(Program) + QStringLiteral(": пересчёт: ") + p
            + QLatin1Char('\n');
    answer.err = err.toUtf8();
    for (const ItemAnalysis::Question &q : analysis.questions) {
        if (!q.flags.isEmpty())
            answer.status = Findings;
    }
    return answer;
}

Answer exportRecords(
    const QStringList &arguments, const PdfWriter &pdf, const QByteArray &programHelp)
{
    if (const auto answer = commonAnswer(arguments, programHelp))
        return *answer;
    QString out;
    QString folder;
    JournalFilter::Filters filters;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        QString value;
        QString why;
        if (arg == QLatin1String("--export")) {
            if (!valueOf(arguments, i, out, why))
                return usage(why);
        } else if (arg == QLatin1String("--class")) {
            if (!valueOf(arguments, i, value, why))
                return usage(why);
            filters.className = normalClassName(value);
        } else if (arg == QLatin1String("--from") || arg == QLatin1String("--to")) {
            if (!valueOf(arguments, i, value, why))
                return usage(why);
            const QDate date = dateOf(value);
            if (!date.isValid())
                return usage(QStringLiteral("дата %1 не понята: пишите 2026-09-03 или 03.09.2026")
                                 .arg(value));
            (arg == QLatin1String("--from") ? filters.from : filters.to) = date;
        } else if (arg == QLatin1String("--all-endings")) {
            filters.allEndings = true;
        } else if (arg.startsWith(QLatin1String("--")) || !folder.isEmpty()) {
            return usage(QStringLiteral("непонятный аргумент %1").arg(arg));
        } else {
            folder = arg;
        }
    }
    if (out.isEmpty() || folder.isEmpty())
        return usage(QStringLiteral("--export ждёт файл для записи и папку журнала"));
    const QString suffix = QFileInfo(out).suffix().toLower();
    if (suffix != QLatin1String("csv") && suffix != QLatin1String("xlsx")
        && suffix != QLatin1String("pdf"))
        return usage(QStringLiteral("файл для записи должен быть .csv, .xlsx или .pdf"));
    if (suffix == QLatin1String("xlsx") && !JournalExport::xlsxAvailable())
        return cannot(QStringLiteral("эта сборка не записывает .xlsx"), ToolOptions::WriteError);
    if (const QString problem = folderProblem(folder); !problem.isEmpty())
        return cannot(problem, CannotRead);

    JournalModel model;
    model.setEntries(readJournal(folder).entries);
    JournalFilter filter;
    filter.setSourceModel(&model);
    filter.setFilters(filters);
    filter.sort(JournalModel::Date, Qt::DescendingOrder);
    const QList<const JournalFile::Entry *> shown = filter.shown();

    QString error;
    bool written = false;
    if (suffix == QLatin1String("csv"))
        written = JournalExport::toCsv(out, shown, &error);
    else if (suffix == QLatin1String("xlsx"))
        written = JournalExport::toXlsx(out, shown, &error);
    else {
        // The heading the view writes (school, teacher, subjects), taken from the settings
        // without asking: a script has nobody to ask.
        const QString html = ClassSheet::html(
            JournalPick::byEnding(shown, filters.allEndings), ClassSheet::headingOfThisComputer());
        written = pdf(out, html, &error);
    }
    if (!written)
        return cannot(QStringLiteral("%1 не записан: %2").arg(QDir::toNativeSeparators(out), error),
            ToolOptions::WriteError);
    Answer answer;
    answer.out = QStringLiteral("Записано записей: %1 в %2\n")
                     .arg(shown.size())
                     .arg(QDir::toNativeSeparators(out))
                     .toUtf8();
    return answer;
}

} // namespace JournalCommands
