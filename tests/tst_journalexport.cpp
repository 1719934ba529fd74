// The exports as a spreadsheet reads them, on a Russian desktop: numbers in the form every
// spreadsheet reads, a student's text that looks like a formula shown as text, more rows than a
// sheet holds, and the file replaced only by a whole one, at a Cyrillic path.
#include "journal/JournalCsv.h"
#include "journal/JournalExport.h"
#include "journal/KrReport.h"
#include "support/TestMain.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <clocale>

namespace {

JournalRecord record(const QString &student)
{
    JournalRecord r;
    r.started = QDateTime(QDate(2026, 9, 1), QTime(8, 30, 5), QTimeZone(3 * 3600));
    r.ended = r.started.addSecs(601);
    r.computer = QStringLiteral("kab12-pc3");
    r.login = QStringLiteral("uchenik");
    r.student = student;
    r.className = QStringLiteral("5А");
    r.testTitle = QStringLiteral("Биология");
    r.testFile = QStringLiteral("/srv/testy/biology.tst");
    r.asked = 5;
    r.right = 3;
    r.grade = 3;
    r.wrongQuestions = { 2, 7 };
    return r;
}

QList<const JournalFile::Entry *> pointers(const QList<JournalFile::Entry> &entries)
{
    QList<const JournalFile::Entry *> rows;
    for (const JournalFile::Entry &e : entries)
        rows.append(&e);
    return rows;
}

QList<JournalFile::Entry> entries(const QStringList &students)
{
    QList<JournalFile::Entry> list;
    for (const QString &s : students)
        list.append({ record(s), QString(), 0, QString(), false });
    return list;
}

// One member of the .xlsx (a zip file), through unzip; empty when there is no such member.
QByteArray member(const QString &book, const QString &name)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), { QStringLiteral("-p"), book, name });
    if (!unzip.waitForFinished(60000) || unzip.exitCode() != 0)
        return QByteArray();
    return unzip.readAllStandardOutput();
}

// A cell as read: its reference, its type ("s": shared string, "n": number) and its value.
struct Cell
{
    QString ref;
    QString type;
    QString value;
};

// Every cell of a sheet, strictly: each number in the form the file format takes (a point, no
// thousands separator), as are the page margins; a string cell read from the shared strings.
QList<Cell> cells(const QByteArray &sheet, const QStringList &strings)
{
    static const QRegularExpression number(
        QStringLiteral("^-?[0-9]+(\\.[0-9]+)?([Ee][-+]?[0-9]+)?$"));
    QList<Cell> out;
    QXmlStreamReader xml(sheet);
    Cell cell;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("c")) {
            cell = Cell { xml.attributes().value(QLatin1String("r")).toString(),
                xml.attributes().value(QLatin1String("t")).toString(), QString() };
            if (cell.type.isEmpty())
                cell.type = QStringLiteral("n");
        } else if (xml.name() == QLatin1String("is")) {
            // A string written in the cell itself.
            cell.type = QStringLiteral("s");
            cell.value.clear();
            while (!(xml.isEndElement() && xml.name() == QLatin1String("is")) && !xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == QLatin1String("t"))
                    cell.value += xml.readElementText();
            }
            out.append(cell);
        } else if (xml.name() == QLatin1String("v")) {
            const QString v = xml.readElementText();
            if (cell.type == QLatin1String("s")) {
                const int i = v.toInt();
                cell.value = i >= 0 && i < strings.size() ? strings[i] : QStringLiteral("<none>");
            } else {
                if (!number.match(v).hasMatch())
                    qWarning("number %s not in the file format's form", qPrintable(v));
                cell.value = number.match(v).hasMatch() ? v : QStringLiteral("<bad>");
            }
            out.append(cell);
        } else if (xml.name() == QLatin1String("pageMargins")) {
            for (const QXmlStreamAttribute &a : xml.attributes()) {
                if (!number.match(a.value()).hasMatch())
                    out.append({ QStringLiteral("pageMargins"), QStringLiteral("bad"),
                        a.value().toString() });
            }
        }
    }
    if (xml.hasError())
        out.append({ QStringLiteral("xml"), QStringLiteral("bad"), xml.errorString() });
    return out;
}

QStringList sharedStrings(const QByteArray &bytes)
{
    QStringList strings;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("si"))
            strings.append(QString());
        else if (xml.isStartElement() && xml.name() == QLatin1String("t"))
            strings.last() += xml.readElementText();
    }
    return strings;
}

} // namespace

class JournalExportTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_locales;
    bool m_russian = false;

private Q_SLOTS:
    void initTestCase();
    void csvShowsFormulasAsText_data();
    void csvShowsFormulasAsText();
    void xlsxReadsBackStrictly();
    void xlsxGoesOnToTheNextSheet();
    void xlsxReplacesOnlyWithAWholeFile();
    void reportXlsxReadsBackStrictly();
};

// A Russian locale of the C library, made here (no root needed): under it printf writes
// decimal commas, as on a Russian desktop.
void JournalExportTest::initTestCase()
{
#ifndef Q_OS_WIN
    if (QStandardPaths::findExecutable(QStringLiteral("localedef")).isEmpty())
        return;
    QProcess::execute(QStringLiteral("localedef"),
        { QStringLiteral("-i"), QStringLiteral("ru_RU"), QStringLiteral("-f"),
            QStringLiteral("UTF-8"), m_locales.filePath(QStringLiteral("ru_RU.UTF-8")) });
    qputenv("LOCPATH", QFile::encodeName(m_locales.path()));
    if (std::setlocale(LC_ALL, "ru_RU.UTF-8")) {
        char printed[16] = {};
        std::snprintf(printed, sizeof printed, "%.1f", 0.5);
        m_russian = QByteArray(printed) == "0,5";
    }
#endif
}

void JournalExportTest::csvShowsFormulasAsText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("exported");
    QTest::newRow("formula") << "=HYPERLINK(\"http://x\",\"Иванов\")"
                             << "'=HYPERLINK(\"http://x\",\"Иванов\")";
    QTest::newRow("plus") << "+7 999"
                          << "'+7 999";
    QTest::newRow("minus") << "-1+2"
                           << "'-1+2";
    QTest::newRow("at") << "@SUM(1)"
                        << "'@SUM(1)";
    QTest::newRow("tab") << "\t=1"
                         << "'\t=1";
    QTest::newRow("name") << "Иванов Пётр"
                          << "Иванов Пётр";
    QTest::newRow("formula inside") << "Петров =1"
                                    << "Петров =1";
}

void JournalExportTest::csvShowsFormulasAsText()
{
    QFETCH(QString, typed);
    QFETCH(QString, exported);
    QTemporaryDir dir;
    const QList<JournalFile::Entry> list = entries({ typed });
    const QString path = dir.filePath(QStringLiteral("выгрузка.csv"));
    QVERIFY(JournalExport::toCsv(path, pointers(list)));
    JournalFile::Contents back;
    JournalFile::readFile(path, back);
    QCOMPARE(back.entries.size(), 1);
    QCOMPARE(back.entries[0].record.student, exported);
    QCOMPARE(list[0].record.student, typed);
    // A record as the journal keeps it: what was typed.
    QVERIFY(JournalCsv::line(list[0].record).contains(typed.trimmed().toUtf8().left(3)));
}

// Under a Russian locale: every number with a point, the times as the spreadsheet's day numbers,
// the student's formula a string cell.
void JournalExportTest::xlsxReadsBackStrictly()
{
    if (!JournalExport::xlsxAvailable())
        QSKIP("built without libxlsxwriter");
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        QSKIP("unzip reads the .xlsx back");
    if (!m_russian)
        qWarning("no Russian locale could be made: the numbers are checked in the C locale");
    else
        qInfo("numbers checked under a Russian locale");
    QTemporaryDir dir;
    const QString formula = QStringLiteral("=HYPERLINK(\"http://x\")");
    QList<JournalFile::Entry> list = entries({ formula });
    list[0].record.leaves = 2;
    list[0].record.secondsAway = 41;
    list[0].record.resumes = 1;
    const QString path = dir.filePath(QStringLiteral("журнал.xlsx"));
    QString error;
    QVERIFY2(JournalExport::toXlsx(path, pointers(list), &error), qPrintable(error));
    const QStringList strings = sharedStrings(member(path, QStringLiteral("xl/sharedStrings.xml")));
    const QList<Cell> all
        = cells(member(path, QStringLiteral("xl/worksheets/sheet1.xml")), strings);
    QHash<QString, Cell> byRef;
    for (const Cell &c : all) {
        QVERIFY2(c.type == QLatin1String("s") || c.type == QLatin1String("n"),
            qPrintable(c.ref + QLatin1Char(' ') + c.value));
        QVERIFY2(c.value != QLatin1String("<bad>"), qPrintable(c.ref));
        byRef.insert(c.ref, c);
    }
    QCOMPARE(byRef.value(QStringLiteral("A1")).value, QStringLiteral("Начало"));
    QCOMPARE(byRef.value(QStringLiteral("D2")).type, QStringLiteral("s"));
    QCOMPARE(byRef.value(QStringLiteral("D2")).value, formula);
    // 1 September 2026, 08:30:05: day 46266 after 30 December 1899, and 30605 s of 86400.
    QCOMPARE(byRef.value(QStringLiteral("A2")).type, QStringLiteral("n"));
    QVERIFY(qAbs(byRef.value(QStringLiteral("A2")).value.toDouble() - (46266 + 30605.0 / 86400))
        < 1e-6);
    QCOMPARE(byRef.value(QStringLiteral("F2")).value, QStringLiteral("5"));
    QCOMPARE(byRef.value(QStringLiteral("H2")).value, QStringLiteral("3"));
    QCOMPARE(byRef.value(QStringLiteral("P1")).value, QStringLiteral("Уходы"));
    QCOMPARE(byRef.value(QStringLiteral("R1")).value, QStringLiteral("Продолжений"));
    for (const auto &[ref, value] : { std::pair { "P2", "2" }, { "Q2", "41" }, { "R2", "1" } }) {
        QCOMPARE(byRef.value(QLatin1String(ref)).type, QStringLiteral("n"));
        QCOMPARE(byRef.value(QLatin1String(ref)).value, QLatin1String(value));
    }
}

// Rows past a sheet go on to the next, each with the header; every record is in one of them.
void JournalExportTest::xlsxGoesOnToTheNextSheet()
{
    if (!JournalExport::xlsxAvailable())
        QSKIP("built without libxlsxwriter");
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        QSKIP("unzip reads the .xlsx back");
    QTemporaryDir dir;
    const QList<JournalFile::Entry> list = entries({ "1", "2", "3", "4", "5" });
    const QString path = dir.filePath(QStringLiteral("a.xlsx"));
    QVERIFY(JournalExport::toXlsx(path, pointers(list), nullptr, 3));
    const QByteArray book = member(path, QStringLiteral("xl/workbook.xml"));
    for (const char *title : { "Журнал", "Журнал (2)", "Журнал (3)" })
        QVERIFY2(book.contains(QByteArray("name=\"" + QByteArray(title) + '"')), title);
    QVERIFY(!book.contains("Журнал (4)"));
    const QStringList strings = sharedStrings(member(path, QStringLiteral("xl/sharedStrings.xml")));
    QStringList students;
    for (int sheet = 1; sheet <= 3; ++sheet) {
        const QList<Cell> all
            = cells(member(path, QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheet)), strings);
        for (const Cell &c : all) {
            if (c.ref == QLatin1String("A1"))
                QCOMPARE(c.value, QStringLiteral("Начало"));
            if (c.ref.startsWith(QLatin1Char('D')) && c.ref != QLatin1String("D1"))
                students.append(c.value);
            QVERIFY2(c.ref.mid(1).toInt() <= 3, qPrintable(c.ref));
        }
    }
    QCOMPARE(students, QStringList({ "1", "2", "3", "4", "5" }));
}

// An existing file is replaced whole, at a Cyrillic path, with nothing left beside it, and a
// reader that had the old file open still reads all of it: it was never cut or emptied.
void JournalExportTest::xlsxReplacesOnlyWithAWholeFile()
{
    if (!JournalExport::xlsxAvailable())
        QSKIP("built without libxlsxwriter");
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Отчёты")));
    const QString path = dir.filePath(QStringLiteral("Отчёты/журнал.xlsx"));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("старый файл");
    }
#ifndef Q_OS_WIN
    // Windows replaces no file held open.
    QFile reader(path);
    QVERIFY(reader.open(QIODevice::ReadOnly));
#endif
    const QList<JournalFile::Entry> list = entries({ "Иванов" });
    QVERIFY(JournalExport::toXlsx(path, pointers(list)));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.read(4) == "PK\x03\x04");
    QCOMPARE(QDir(dir.filePath(QStringLiteral("Отчёты")))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { QStringLiteral("журнал.xlsx") });
#ifndef Q_OS_WIN
    QCOMPARE(reader.readAll(), QByteArray("старый файл"));
#endif
}

// «Анализ контрольной работы» as a spreadsheet, under a Russian locale: the counts as numbers,
// the shares as fractions shown in per cent, the day a spreadsheet date, and texts that look
// like formulas (a question, an answer, the school) as string cells.
void JournalExportTest::reportXlsxReadsBackStrictly()
{
    if (!JournalExport::xlsxAvailable())
        QSKIP("built without libxlsxwriter");
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        QSKIP("unzip reads the .xlsx back");
    KrReport::Report report;
    report.className = QStringLiteral("8А");
    report.test = QStringLiteral("Биология");
    report.day = QDate(2026, 9, 10);
    report.beforeDay = QDate(2026, 9, 3);
    // 25 on the list; 24 wrote: 5 «5», 10 «4», 7 «3», 2 «2»; the time before 25: 5, 8, 8, 4.
    report.now = KrReport::figures(25, { 2, 7, 10, 5 });
    report.before = KrReport::figures(25, { 4, 8, 8, 5 });
    KrReport::QuestionLine formula;
    formula.number = 7;
    formula.text = QStringLiteral("=1+1");
    formula.asked = 24;
    formula.done = 62.5;
    formula.wrongAnswer = 3;
    formula.wrongAnswerText = QStringLiteral("@SUM(A1)");
    formula.wrongChosen = 5;
    KrReport::QuestionLine dropped;
    dropped.number = 2;
    dropped.text = QStringLiteral("Вопрос 2");
    dropped.asked = 24;
    dropped.dropped = true;
    report.questions = { formula, dropped };
    report.rescorings = { QStringLiteral("вопрос 2 не засчитывается") };
    ClassSheet::Heading heading;
    heading.school = QStringLiteral("+7 (495) школа");
    heading.teacher = QStringLiteral("Смирнова А. П.");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Анализ 8А 2026-09-10.xlsx"));
    QString error;
    QVERIFY2(KrReport::toXlsx(path, report, heading, &error), qPrintable(error));

    const QStringList strings = sharedStrings(member(path, QStringLiteral("xl/sharedStrings.xml")));
    QHash<QString, Cell> byRef;
    QHash<QString, int> rowOf; // the row of each name in the first column
    for (const Cell &c : cells(member(path, QStringLiteral("xl/worksheets/sheet1.xml")), strings)) {
        QVERIFY2(c.type == QLatin1String("s") || c.type == QLatin1String("n"),
            qPrintable(c.ref + QLatin1Char(' ') + c.value));
        QVERIFY2(c.value != QLatin1String("<bad>"), qPrintable(c.ref));
        byRef.insert(c.ref, c);
        if (c.ref.startsWith(QLatin1Char('A')) && c.type == QLatin1String("s"))
            rowOf.insert(c.value, c.ref.mid(1).toInt());
    }
    auto at = [&byRef, &rowOf](const QString &name, char column) {
        return byRef.value(QLatin1Char(column) + QString::number(rowOf.value(name, -1)));
    };
    QCOMPARE(byRef.value(QStringLiteral("A1")).value, QStringLiteral("Анализ контрольной работы"));
    QCOMPARE(at(QStringLiteral("Школа"), 'B').type, QStringLiteral("s"));
    QCOMPARE(at(QStringLiteral("Школа"), 'B').value, heading.school);
    QCOMPARE(at(QStringLiteral("Учитель"), 'B').value, heading.teacher);
    // 10 September 2026: day 46275 after 30 December 1899.
    QCOMPARE(at(QStringLiteral("Дата"), 'B').type, QStringLiteral("n"));
    QCOMPARE(at(QStringLiteral("Дата"), 'B').value, QStringLiteral("46275"));
    QCOMPARE(
        at(QStringLiteral("Показатель"), 'C').value, QStringLiteral("03.09.2026 (прошлый раз)"));
    // Now and the time before: (5+10+7)/24, (5+10)/24, (500+640+252+32)/24 %, 90/24; then 25
    // wrote, 21/25, 13/25, (500+512+288+64)/25 %, 89/25.
    const struct
    {
        const char *name;
        double now;
        double before;
    } figures[] = { { "По списку", 25, 25 }, { "Писали", 24, 25 }, { "«5»", 5, 5 }, { "«2»", 2, 4 },
        { "Успеваемость", 22.0 / 24, 21.0 / 25 }, { "Качество", 15.0 / 24, 13.0 / 25 },
        { "СОУ", 14.24 / 24, 13.64 / 25 }, { "Средний балл", 90.0 / 24, 89.0 / 25 } };
    for (const auto &f : figures) {
        const QString name = QString::fromUtf8(f.name);
        for (const auto &[column, expected] : { std::pair { 'B', f.now }, { 'C', f.before } }) {
            const Cell c = at(name, column);
            QVERIFY2(c.type == QLatin1String("n"), qPrintable(name));
            QVERIFY2(qAbs(c.value.toDouble() - expected) < 1e-12,
                qPrintable(name + QLatin1Char(' ') + c.value));
        }
    }
    QVERIFY(member(path, QStringLiteral("xl/styles.xml")).contains("formatCode=\"0.0%\""));
    // The questions: the number, the text as typed, asked, the share done, the wrong answer.
    const int row = rowOf.value(QStringLiteral("№")) + 1;
    const QStringList questionRow { "7", "=1+1", "24", "0.625", "3", "@SUM(A1)", "5" };
    for (int c = 0; c < questionRow.size(); ++c) {
        const Cell cell = byRef.value(QLatin1Char(char('A' + c)) + QString::number(row));
        QCOMPARE(cell.value, questionRow[c]);
        QCOMPARE(cell.type, QLatin1String(c == 1 || c == 5 ? "s" : "n"));
    }
    QCOMPARE(
        byRef.value(QStringLiteral("D%1").arg(row + 1)).value, QStringLiteral("не засчитывается"));
    QCOMPARE(
        byRef.value(QStringLiteral("A%1").arg(rowOf.value(QStringLiteral("Пересчёт:")) + 1)).value,
        report.rescorings[0]);
    // A folder in the way: a reason, and no file left behind.
    QVERIFY(!KrReport::toXlsx(dir.path(), report, heading, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

ERUDAN_TEST_GUILESS_MAIN(JournalExportTest)
#include "tst_journalexport.moc"
