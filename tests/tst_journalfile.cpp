// The journal's file form: what one record's line holds byte for byte, what a reader makes of
// lines edited by hand, torn or in another encoding, appending after a torn line, and deleting
// records without touching the rest of a file.
#include "journal/JournalCsv.h"
#include "journal/JournalFile.h"
#include "support/FullDisk.h"
#include "support/TestMain.h"

#include <QTemporaryDir>
#include <QTimeZone>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace {

JournalRecord sample()
{
    JournalRecord r;
    const QTimeZone moscow(3 * 3600);
    r.started = QDateTime(QDate(2026, 9, 1), QTime(8, 30, 5), moscow);
    r.ended = QDateTime(QDate(2026, 9, 1), QTime(8, 41, 0), moscow);
    r.computer = QStringLiteral("kab12-pc3");
    r.login = QStringLiteral("uchenik");
    r.student = QStringLiteral("Иванов Пётр");
    r.className = QStringLiteral("5А");
    r.testTitle = QStringLiteral("Биология. Растения");
    r.testFile = QStringLiteral("/srv/testy/biology.tst");
    r.sha256 = QStringLiteral("63ffee4f7b6b56f357e162f583cd0867e630112ebf908f1db383bfb4c0d7d8d3");
    r.asked = 5;
    r.right = 3;
    r.grade = 3;
    r.wrongQuestions = { 2, 7 };
    r.ending = RunEnding::Finished;
    r.passwordLocked = true;
    r.answers = { { 7, 3, 12 }, { 2, 0, 30 }, { 15, 1, 4 } };
    r.leaves = 2;
    r.secondsAway = 41;
    r.resumes = 1;
    return r;
}

// The line of a record with its first fields only, as an older version wrote it (the sample has
// no ';' inside a field).
QByteArray firstFields(const JournalRecord &r, int count)
{
    const QList<QByteArray> fields = JournalCsv::line(r).chopped(2).split(';');
    return fields.mid(0, count).join(';') + "\r\n";
}

// The line of a record as written before the answers were kept: fifteen fields.
QByteArray oldLine(const JournalRecord &r)
{
    return firstFields(r, JournalCsv::OldFieldCount);
}

QByteArray u8(const char *text)
{
    return QByteArray(text);
}

QString writeBytes(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class JournalFileTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lineBytes();
    void oldLinesReadWithoutAnswers();
    void fieldsRoundTrip_data();
    void fieldsRoundTrip();
    void classNamesInOneForm_data();
    void classNamesInOneForm();
    void badLines_data();
    void badLines();
    void quickReadAgreesWithTheWholeParser_data();
    void quickReadAgreesWithTheWholeParser();
    void timesAsTheToolkitReadsThem_data();
    void timesAsTheToolkitReadsThem();
    void wholeRecordsOfAMixedFile();
    void appendStartsAFile();
    void appendAfterTheLastLine_data();
    void appendAfterTheLastLine();
    void appendNeverMakesTheFolder();
    void readsOnlyRegularFiles_data();
    void readsOnlyRegularFiles();
    void readsWithinTheCaps();
    void folderReadAsItsFilesOneByOne();
    void removeKeepsEveryOtherByte();
    void removeRefusesAChangedFile();
    void fileNames_data();
    void fileNames();
};

void JournalFileTest::lineBytes()
{
    QCOMPARE(JournalCsv::fileStart(),
        u8("\xEF\xBB\xBF"
           "Начало;Конец;Компьютер;Пользователь;Ученик;Класс;Тест;Файл теста;SHA-256;"
           "Задано вопросов;Верных ответов;Оценка;Неверно отвечены вопросы;Завершение;Пароль;"
           "Ответы;Уходы;Вне теста, с;Продолжений\r\n"));
    QCOMPARE(JournalCsv::line(sample()),
        u8("2026-09-01T08:30:05+03:00;2026-09-01T08:41:00+03:00;kab12-pc3;uchenik;Иванов Пётр;5А;"
           "Биология. Растения;/srv/testy/biology.tst;"
           "63ffee4f7b6b56f357e162f583cd0867e630112ebf908f1db383bfb4c0d7d8d3;5;3;3;2 7;"
           "завершён;да;7:3:12 2:0:30 15:1:4;2;41;1\r\n"));
    // Times with their offset, as ISO 8601 writes them.
    for (const int offset : { 0, 3 * 3600, -(9 * 3600 + 30 * 60), 5 * 3600 + 45 * 60 }) {
        JournalRecord r = sample();
        r.started = QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58), QTimeZone(offset));
        const QByteArray text = r.started.toOffsetFromUtc(offset).toString(Qt::ISODate).toUtf8();
        QVERIFY2(JournalCsv::line(r).startsWith(QByteArray(text + ';')), text.constData());
    }
    // A run that ended before its first question: the column is there, empty.
    JournalRecord none = sample();
    none.answers.clear();
    QVERIFY(JournalCsv::line(none).endsWith(u8("завершён;да;;2;41;1\r\n")));
}

void JournalFileTest::oldLinesReadWithoutAnswers()
{
    JournalRecord back;
    QCOMPARE(JournalCsv::parseLine(oldLine(sample()).chopped(2), back).status,
        JournalCsv::LineStatus::Record);
    QVERIFY(!back.answersKnown);
    QVERIFY(back.answers.isEmpty());
    JournalRecord expected = sample();
    expected.answers.clear();
    expected.answersKnown = false;
    expected.leaves = expected.secondsAway = expected.resumes = 0;
    expected.leavesKnown = false;
    QCOMPARE(back, expected);
    // Read among new lines, and a record of either form appended after it.
    JournalFile::Contents c;
    JournalFile::readBytes(JournalCsv::fileStart() + oldLine(sample()) + JournalCsv::line(sample()),
        QStringLiteral("f.csv"), c);
    QCOMPARE(c.entries.size(), 2);
    QCOMPARE(c.entries[0].record, expected);
    QCOMPARE(c.entries[1].record, sample());
    // Each older form is written again as it was read, byte for byte.
    for (const int count : { JournalCsv::OldFieldCount, JournalCsv::AnswersFieldCount }) {
        const QByteArray line = firstFields(sample(), count);
        JournalRecord read;
        QCOMPARE(
            JournalCsv::parseLine(line.chopped(2), read).status, JournalCsv::LineStatus::Record);
        QCOMPARE(read.answersKnown, count == JournalCsv::AnswersFieldCount);
        QVERIFY(!read.leavesKnown);
        QCOMPARE(read.leaves + read.secondsAway + read.resumes, 0);
        QCOMPARE(JournalCsv::line(read), line);
    }
}

void JournalFileTest::fieldsRoundTrip_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("written"); // as the title reads back
    QTest::addColumn<QByteArray>("field"); // as it stands in the line
    QTest::newRow("plain") << QStringLiteral("Тест") << QStringLiteral("Тест") << u8(";Тест;");
    QTest::newRow("semicolon") << QStringLiteral("a;b") << QStringLiteral("a;b") << u8(";\"a;b\";");
    // A quote inside a quoted field is doubled, so this field ends in three quotes: two for the
    // one after y and one that closes the field. The marks « and » are ordinary characters.
    QTest::newRow("quote") << QStringLiteral("«x» \"y\"") << QStringLiteral("«x» \"y\"")
                           << u8(";\"«x» \"\"y\"\"\";");
    QTest::newRow("outer blanks") << QStringLiteral(" x ") << QStringLiteral(" x ")
                                  << u8(";\" x \";");
    // CR and LF each turn into one blank, so CR LF gives two and the lone LF one. The title read
    // back then differs from the one given, which is why the rows have a separate column for it.
    QTest::newRow("line breaks become blanks")
        << QStringLiteral("a\r\nb\nc") << QStringLiteral("a  b c") << u8(";a  b c;");
    QTest::newRow("empty") << QString() << QString() << u8(";;");
}

void JournalFileTest::fieldsRoundTrip()
{
    QFETCH(QString, title);
    QFETCH(QString, written);
    QFETCH(QByteArray, field);
    JournalRecord r = sample();
    r.testTitle = title;
    const QByteArray line = JournalCsv::line(r);
    // The title comes right after the class, so searching for "5А" together with the field and
    // both its separators ties the match to the title's column.
    QVERIFY2(line.contains(QByteArray(u8("5А") + field)), line.constData());
    QCOMPARE(line.count('\n'), 1);
    JournalRecord back;
    QCOMPARE(JournalCsv::parseLine(line.chopped(2), back).status, JournalCsv::LineStatus::Record);
    r.testTitle = written;
    QCOMPARE(back, r);
}

void JournalFileTest::classNamesInOneForm_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("read");
    QTest::newRow("small letter") << "8а"
                                  << "8А";
    QTest::newRow("Latin look-alike") << "8A"
                                      << "8А";
    QTest::newRow("Latin small look-alike") << "11c"
                                            << "11С";
    QTest::newRow("blanks") << "  8  а "
                            << "8А";
    QTest::newRow("a word keeps its space") << "10 физ мат"
                                            << "10 ФИЗ МАТ";
    QTest::newRow("already so") << "5Б"
                                << "5Б";
}

void JournalFileTest::classNamesInOneForm()
{
    QFETCH(QString, written);
    QFETCH(QString, read);
    JournalRecord r = sample();
    r.className = written;
    JournalRecord back;
    QCOMPARE(JournalCsv::parseLine(JournalCsv::line(r).chopped(2), back).status,
        JournalCsv::LineStatus::Record);
    QCOMPARE(back.className, read);
    QCOMPARE(normalClassName(read), read);
}

void JournalFileTest::badLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("reason");
    const QByteArray good = JournalCsv::line(sample()).chopped(2);
    QByteArray cp1251 = good;
    cp1251.replace(u8("Иванов"), QByteArray("\xC8\xE2\xE0\xED\xEE\xE2"));
    QTest::newRow("code page 1251") << cp1251 << QStringLiteral("не в кодировке UTF-8");
    const QByteArray old = oldLine(sample()).chopped(2);
    QTest::newRow("missing columns")
        << old.left(old.lastIndexOf(';')) << QStringLiteral("полей 14, а нужно 15");
    QTest::newRow("unclosed quote")
        << QByteArray(good + u8(";\"x")) << QStringLiteral("не закрыта кавычка");
    QTest::newRow("10 MB line") << QByteArray(10 * 1024 * 1024, 'x')
                                << QStringLiteral("строка длиннее 65536 байт");
    QByteArray grade = good;
    grade.replace(u8(";5;3;3;"), u8(";5;3;7;"));
    QTest::newRow("grade 7") << grade << QStringLiteral("неверная оценка");
    QByteArray right = good;
    right.replace(u8(";5;3;3;"), u8(";5;6;3;"));
    QTest::newRow("more right than asked")
        << right << QStringLiteral("неверное число вопросов или верных ответов");
    QByteArray date = good;
    date.replace(u8("2026-09-01T08:30:05"), u8("01.09.2026 08:30"));
    QTest::newRow("date as a spreadsheet writes it")
        << date << QStringLiteral("неверное время начала");
    QByteArray ending = good;
    ending.replace(u8("завершён"), u8("сломан"));
    QTest::newRow("unknown ending") << ending << QStringLiteral("неизвестный способ завершения");
    const QString badAnswers = QStringLiteral("неверное поле «Ответы»");
    for (const char *answers : { "7:9:12", "7:3", "0:1:1", "51:1:1", "7:3:-1", "7:3:12:1", "7;3;12",
             "7:3:x", "7:3:99999999999" }) {
        QByteArray line = good;
        line.replace(u8("7:3:12 2:0:30 15:1:4"), QByteArray(answers));
        QTest::addRow("answers %s", answers) << line << badAnswers;
    }
    QByteArray many = firstFields(sample(), JournalCsv::AnswersFieldCount - 1).chopped(2) + ';';
    for (int q = 1; q <= 51; ++q)
        many += QByteArray::number(q % 50 + 1) + ":1:1 ";
    QTest::newRow("answers to 51 questions") << many << badAnswers;
    // A line cut between the answers and the last field, or within those: never a record.
    for (const int count : { 17, 18 }) {
        QTest::addRow("%d fields", count) << firstFields(sample(), count).chopped(2)
                                          << QStringLiteral("полей %1, а нужно 19").arg(count);
    }
    const QString badCounts
        = QStringLiteral("неверное число уходов, секунд вне теста или продолжений");
    for (const char *counts : { "-1;41;1", "2;x;1", "2;41;", "2;41;99999999999" }) {
        QByteArray line = good;
        line.replace(u8(";2;41;1"), QByteArray(u8(";") + counts));
        QTest::addRow("counts %s", counts) << line << badCounts;
    }
}

void JournalFileTest::badLines()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, reason);
    JournalRecord r;
    const JournalCsv::Parsed parsed = JournalCsv::parseLine(line, r);
    QCOMPARE(parsed.status, JournalCsv::LineStatus::Bad);
    QCOMPARE(parsed.reason, reason);
    JournalCsv::TextPool pool;
    const JournalCsv::Parsed quick = JournalCsv::parseLine(line, r, pool);
    QCOMPARE(quick.status, JournalCsv::LineStatus::Bad);
    QCOMPARE(quick.reason, reason);
}

void JournalFileTest::quickReadAgreesWithTheWholeParser_data()
{
    QTest::addColumn<QByteArray>("line");
    const QByteArray good = JournalCsv::line(sample()).chopped(2);
    auto edited = [&good](const char *from, const QByteArray &to) {
        QByteArray line = good;
        return line.replace(QByteArray(from), to);
    };
    QTest::newRow("as written") << good;
    QTest::newRow("as written before the answers") << oldLine(sample()).chopped(2);
    QTest::newRow("as written before the leaves")
        << firstFields(sample(), JournalCsv::AnswersFieldCount).chopped(2);
    QTest::newRow("seventeen fields") << firstFields(sample(), 17).chopped(2);
    QTest::newRow("leaves past the int's end") << QByteArray(
        firstFields(sample(), JournalCsv::FieldCount - 3).chopped(2) + ";2147483648;0;0");
    QTest::newRow("byte-order mark") << QByteArray(u8("\xEF\xBB\xBF") + good);
    QTest::newRow("two byte-order marks") << QByteArray(u8("\xEF\xBB\xBF\xEF\xBB\xBF") + good);
    QTest::newRow("mark inside a field")
        << edited("Иванов", QByteArray("\xEF\xBB\xBF") + u8("Иванов"));
    QTest::newRow("quoted") << edited(";Биология. Растения;", u8(";\"Био;логия \"\"x\"\"\";"));
    QTest::newRow("text after a closing quote") << edited(";5А;", u8(";\"5\"А;"));
    QTest::newRow("quoted number") << edited(";5;3;3;", u8(";\"5\";3;3;"));
    QTest::newRow("plus sign") << edited(";5;3;3;", u8(";+5;3;3;"));
    QTest::newRow("leading zero") << edited(";5;3;3;", u8(";05;03;3;"));
    QTest::newRow("blank before a number") << edited(";5;3;3;", u8("; 5;3;3;"));
    QTest::newRow("many blanks between wrong questions") << edited(";2 7;", u8(";  2   7 ;"));
    QTest::newRow("no wrong questions") << edited(";2 7;", u8(";;"));
    QTest::newRow("blanks around answers") << edited("7:3:12 2:0:30", u8("  7:3:12   2:0:30"));
    QTest::newRow("no answers") << edited("7:3:12 2:0:30 15:1:4", u8(""));
    QTest::newRow("seconds at the int's end") << edited("7:3:12", u8("7:3:2147483647"));
    QTest::newRow("seconds past it") << edited("7:3:12", u8("7:3:2147483648"));
    QTest::newRow("extra column") << QByteArray(good + u8(";заметка"));
    QTest::newRow("extra column in code page 1251") << QByteArray(good + "\xC8");
    QTest::newRow("sequence cut at a field's end") << edited("Иванов", QByteArray("\xD0"));
    QTest::newRow("replacement character") << edited("Иванов", u8("Иван\xEF\xBF\xBDв"));
    QTest::newRow("time with fractions") << edited("08:30:05+03:00", u8("08:30:05.250+03:00"));
    QTest::newRow("time in UTC") << edited("08:30:05+03:00", u8("05:30:05Z"));
    QTest::newRow("time at +00:00") << edited("08:30:05+03:00", u8("05:30:05+00:00"));
    QTest::newRow("time without a zone") << edited("08:30:05+03:00", u8("08:30:05"));
    QTest::newRow("header") << JournalCsv::fileStart().chopped(2);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("only separators") << QByteArray(15, ';');
}

void JournalFileTest::quickReadAgreesWithTheWholeParser()
{
    QFETCH(QByteArray, line);
    JournalRecord whole;
    const JournalCsv::Parsed expected = JournalCsv::parseLine(line, whole);
    JournalCsv::TextPool pool;
    for (int time = 0; time < 2; ++time) { // the second time from the pool
        JournalRecord quick;
        const JournalCsv::Parsed parsed = JournalCsv::parseLine(line, quick, pool);
        QCOMPARE(parsed.status, expected.status);
        QCOMPARE(parsed.reason, expected.reason);
        QCOMPARE(quick, whole);
        QCOMPARE(quick.started.timeSpec(), whole.started.timeSpec());
        QCOMPARE(quick.started.offsetFromUtc(), whole.started.offsetFromUtc());
    }
}

void JournalFileTest::timesAsTheToolkitReadsThem_data()
{
    QTest::addColumn<QByteArray>("text");
    for (const char *text : { "2026-09-01T08:30:05+03:00", "2026-09-01T08:30:05Z",
             "2026-09-01T08:30:05-03:30", "2026-09-01T08:30:05+05:45", "2026-09-01T08:30:05+14:00",
             "2026-09-01T08:30:05-12:00", "2026-09-01T08:30:05+00:00", "2026-09-01T08:30:05-00:00",
             "2026-09-01T08:30:05+15:00", "2026-09-01T08:30:05+03:60", "1970-01-01T00:00:00Z",
             "1969-12-31T23:59:59+01:00", "0001-01-01T00:00:00Z", "0000-01-01T00:00:00Z",
             "9999-12-31T23:59:59-14:00", "2024-02-29T12:00:00+03:00", "2026-02-29T12:00:00+03:00",
             "2026-04-31T12:00:00+03:00", "2026-13-01T12:00:00+03:00", "2026-09-01T24:00:00+03:00",
             "2026-09-01T23:60:00+03:00", "2026-09-01T23:59:60+03:00",
             // the night the clocks go back and the hour they skip, as written with the offset
             "2026-10-25T02:30:00+02:00", "2026-10-25T02:30:00+01:00", "2026-03-29T02:30:00+01:00",
             "2026-03-29T03:30:00+02:00", "2026-09-01T08:30:05.123+03:00", "2026-09-01T08:30+03:00",
             "2026-09-01T08:30:05", "2026-09-01 08:30:05+03:00", "2026-09-01t08:30:05+03:00",
             "2026-09-01T08:30:05+0300", "2026-09-01T08:30:05z", "20x6-09-01T08:30:05+03:00",
             "2026-09-01T08:30:05+03:0x", "", "x" })
        QTest::newRow(text) << QByteArray(text);
}

void JournalFileTest::timesAsTheToolkitReadsThem()
{
    QFETCH(QByteArray, text);
    const QDateTime expected = QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
    QDateTime read;
    QCOMPARE(JournalCsv::parseTime(text, read), expected.isValid());
    QCOMPARE(read.isValid(), expected.isValid());
    if (!expected.isValid())
        return;
    QCOMPARE(read.toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
    QCOMPARE(read.timeSpec(), expected.timeSpec());
    QCOMPARE(read.offsetFromUtc(), expected.offsetFromUtc());
    QCOMPARE(read.toString(Qt::ISODate), expected.toString(Qt::ISODate));
}

void JournalFileTest::wholeRecordsOfAMixedFile()
{
    // A file as a teacher may leave it: saved again by a spreadsheet with an extra column, a
    // record cut short at the end, a line in code page 1251 and blank lines.
    const QByteArray good = JournalCsv::line(sample());
    QByteArray cp1251 = good;
    cp1251.replace(u8("Иванов"), QByteArray("\xC8\xE2\xE0\xED\xEE\xE2"));
    // By line: 1 the header, 2 a record, 3 blank, 4 a record with a sixteenth field and a bare LF,
    // 5 the 1251 record, 6 the header again, 7 the first 40 bytes of a record. Blank lines and
    // headers are neither records nor skipped lines, but they still count in the numbering, so the
    // records are found at 2 and 4 and the skipped lines at 5 and 7.
    const QByteArray bytes = JournalCsv::fileStart() + good + "\r\n" + good.chopped(2)
        + u8(";заметка учителя\n") + cp1251 + JournalCsv::fileStart() + good.left(40);
    JournalFile::Contents c;
    JournalFile::readBytes(bytes, QStringLiteral("f.csv"), c);
    QCOMPARE(c.entries.size(), 2);
    QCOMPARE(c.entries[0].line, 2);
    QCOMPARE(c.entries[1].line, 4);
    QCOMPARE(c.entries[1].record, sample());
    QCOMPARE(c.skipped.size(), 2);
    QCOMPARE(c.skipped[0].line, 5);
    QCOMPARE(c.skipped[0].reason, QStringLiteral("не в кодировке UTF-8"));
    QCOMPARE(c.skipped[1].line, 7);
    QCOMPARE(c.skipped[1].reason, QStringLiteral("строка оборвана"));
}

void JournalFileTest::appendStartsAFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.csv"));
    QVERIFY(JournalFile::append(path, sample()));
    QCOMPARE(readAll(path), QByteArray(JournalCsv::fileStart() + JournalCsv::line(sample())));
}

void JournalFileTest::appendAfterTheLastLine_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after"); // less the appended line
    QTest::addColumn<int>("skipped"); // lines the reader lists as no record afterwards
    const QByteArray start = JournalCsv::fileStart() + JournalCsv::line(sample());
    const QByteArray line = JournalCsv::line(sample());
    QTest::newRow("whole") << start << start << 0;
    QTest::newRow("cut in a field") << QByteArray(start + line.left(50)) << start << 0;
    QTest::newRow("cut in the last field") << QByteArray(start + line.chopped(3)) << start << 0;
    // The answers read as whole cut at any space: a record of this form without its end, which
    // is written in the same write, was cut short, and its run is recorded again from its
    // progress.
    QTest::newRow("cut in the answers")
        << QByteArray(start + line.left(line.lastIndexOf(' '))) << start << 0;
    QTest::newRow("cut between CR and LF") << QByteArray(start + line.chopped(1)) << start << 0;
    // Cut after the answers or within the counts after them: sixteen fields read as a record of
    // the form before the counts, yet one without its end was cut short all the same.
    for (const int count : { JournalCsv::AnswersFieldCount, 17, 18 }) {
        QTest::addRow("cut after field %d", count)
            << QByteArray(start + firstFields(sample(), count).chopped(2)) << start << 0;
    }
    // A line of the form without the answers ends with "да" or "нет": cut short it never reads
    // as whole, so a whole one merely lost its end (a hand edit).
    const QByteArray old = oldLine(sample());
    QTest::newRow("whole line of the older form without its end (a hand edit)")
        << QByteArray(start + old.chopped(2)) << QByteArray(start + old) << 0;
    QTest::newRow("older line cut between CR and LF")
        << QByteArray(start + old.chopped(1)) << QByteArray(start + old) << 0;
    QTest::newRow("older line cut in its last field")
        << QByteArray(start + old.chopped(3)) << start << 0;
    QTest::newRow("only the header, cut") << JournalCsv::fileStart().left(10) << QByteArray() << 0;
    // No record of ours is that long: no write of ours was cut short there. The line is kept,
    // ended, and listed as no record; the next record stands on a line of its own.
    for (const qsizetype length : { JournalCsv::MaxLineBytes + 1, JournalCsv::MaxLineBytes * 3 }) {
        const QByteArray longLine = start + QByteArray(length, 'x');
        QTest::addRow("last line of %lld bytes without its end", qlonglong(length))
            << longLine << QByteArray(longLine + "\r\n") << 1;
    }
}

void JournalFileTest::appendAfterTheLastLine()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(int, skipped);
    QTemporaryDir dir;
    const QString path = writeBytes(dir, QStringLiteral("a.csv"), before);
    QVERIFY(JournalFile::append(path, sample()));
    const QByteArray expected = after.isEmpty()
        ? QByteArray(JournalCsv::fileStart() + JournalCsv::line(sample()))
        : QByteArray(after + JournalCsv::line(sample()));
    QCOMPARE(readAll(path), expected);
    JournalFile::Contents read;
    JournalFile::readFile(path, read);
    QVERIFY(!read.entries.isEmpty());
    QCOMPARE(read.entries.last().record, sample());
    QCOMPARE(read.skipped.size(), skipped);
}

void JournalFileTest::appendNeverMakesTheFolder()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("share/a.csv"));
    QString error;
    QVERIFY(!JournalFile::append(path, sample(), &error));
    QCOMPARE(error, QStringLiteral("папки нет"));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("share"))));
}

void JournalFileTest::readsOnlyRegularFiles_data()
{
    // What a student who can write the shared folder plants beside a journal file, as b.csv.
    QTest::addColumn<QString>("planted");
    QTest::addColumn<QString>("reason");
    const QString link
        = QStringLiteral("файл не прочитан: это символьная ссылка, а по ссылкам файлы не читаются");
    const QString notRegular
        = QStringLiteral("файл не прочитан: это не обычный файл (канал, устройство или сокет)");
#ifndef Q_OS_WIN
    QTest::newRow("named pipe") << "fifo" << notRegular;
    QTest::newRow("device") << "device" << notRegular;
    QTest::newRow("link to a device that never ends") << "/dev/zero" << link;
    QTest::newRow("link to a file that reads as gigabytes") << "/proc/self/pagemap" << link;
    QTest::newRow("hard link of the journal file")
        << "hard"
        << "тот же файл, что %1 (жёсткая ссылка): прочитан один раз";
    QTest::newRow("link to the journal file") << "a.csv" << link;
    QTest::newRow("link to nothing") << "missing.csv" << link;
#else
    // A link made by QFile::link on Windows is a shortcut, a file of its own.
    Q_UNUSED(link)
    Q_UNUSED(notRegular)
    QTest::newRow("planted on Unix only") << QString() << QString();
#endif
}

// Each refusal is listed, line 0, and the journal file is read once: nothing blocks, nothing is
// read through a link, nothing grows without end.
void JournalFileTest::readsOnlyRegularFiles()
{
    QFETCH(QString, planted);
    QFETCH(QString, reason);
#ifdef Q_OS_WIN
    QSKIP("links, pipes and devices are planted on Unix");
#endif
    QTemporaryDir dir;
    const QString a = writeBytes(
        dir, QStringLiteral("a.csv"), JournalCsv::fileStart() + JournalCsv::line(sample()));
    const QString b = dir.filePath(QStringLiteral("b.csv"));
#ifndef Q_OS_WIN
    const QByteArray bName = QFile::encodeName(b);
    if (planted == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(bName.constData(), 0600), 0);
    } else if (planted == QLatin1String("device")) {
        if (::mknod(bName.constData(), S_IFCHR | 0600, makedev(1, 5)) != 0)
            QSKIP("making a device needs the right to (CAP_MKNOD)");
    } else if (planted == QLatin1String("hard")) {
        QCOMPARE(::link(QFile::encodeName(a).constData(), bName.constData()), 0);
        reason = reason.arg(QDir::toNativeSeparators(a));
    } else
#endif
    {
        QVERIFY(
            QFile::link(planted.startsWith(QLatin1Char('/')) ? planted : dir.filePath(planted), b));
    }
    const JournalFile::Contents c = JournalFile::readFolder(dir.path());
    QCOMPARE(c.files, QStringList { a });
    QCOMPARE(c.entries.size(), 1);
    QCOMPARE(c.entries[0].record, sample());
    QCOMPARE(c.skipped.size(), 1);
    QCOMPARE(c.skipped[0].file, b);
    QCOMPARE(c.skipped[0].line, 0);
    QCOMPARE(c.skipped[0].reason, reason);
}

// A file over its cap is not read at all, and the files of a folder together are read only up
// to theirs; the order of the names decides which are left out.
void JournalFileTest::readsWithinTheCaps()
{
    QTemporaryDir dir;
    const QByteArray file = JournalCsv::fileStart() + JournalCsv::line(sample());
    for (const char *name : { "a.csv", "b.csv", "c.csv" })
        writeBytes(dir, QString::fromLatin1(name), file);
    const QString huge = dir.filePath(QStringLiteral("d.csv"));
    {
        QFile f(huge);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(JournalFile::MaxFileBytes + 1)); // sparse where the system can
    }
    const JournalFile::Contents all = JournalFile::readFolder(dir.path());
    QCOMPARE(all.entries.size(), 3);
    QCOMPARE(all.skipped.size(), 1);
    QCOMPARE(all.skipped[0].file, huge);
    QCOMPARE(all.skipped[0].reason, QStringLiteral("файл не прочитан: он больше 512 МБ"));

    const JournalFile::Contents capped
        = JournalFile::readFolder(dir.path(), file.size() * 2 + file.size() / 2);
    QCOMPARE(capped.entries.size(), 2);
    QCOMPARE(capped.bytesRead, file.size() * 2);
    QCOMPARE(capped.skipped.size(), 2);
    QCOMPARE(capped.skipped[0].file, dir.filePath(QStringLiteral("c.csv")));
    QCOMPARE(capped.skipped[0].reason,
        QStringLiteral("файлы журнала вместе больше 0 МБ: этот файл не прочитан"));
    QCOMPARE(capped.skipped[1].file, huge);
}

// However many files are read side by side, the folder reads as its files read one by one in
// name order: the same records, lines skipped, links and caps.
void JournalFileTest::folderReadAsItsFilesOneByOne()
{
    QTemporaryDir dir;
    QByteArray file;
    QStringList paths;
    for (int f = 0; f < 11; ++f) {
        JournalRecord r = sample();
        r.student = QStringLiteral("Ученик %1").arg(f);
        file = JournalCsv::fileStart() + JournalCsv::line(r) + u8("не запись\n");
        r.grade = 5; // doubtful
        file += JournalCsv::line(r);
        const QString name = QStringLiteral("f%1.csv").arg(f, 2, 10, QLatin1Char('0'));
        if (f == 6) {
#ifndef Q_OS_WIN
            // A hard link of a file read in an earlier group.
            QVERIFY(::link(QFile::encodeName(paths[1]).constData(),
                        QFile::encodeName(dir.filePath(name)).constData())
                == 0);
            paths.append(dir.filePath(name));
            continue;
#endif
        }
        paths.append(writeBytes(dir, name, file));
    }
    const qint64 cap = file.size() * 8 + file.size() / 2;
    const JournalFile::Contents folder = JournalFile::readFolder(dir.path(), cap);
    JournalFile::Contents oneByOne;
    for (const QString &path : std::as_const(paths))
        JournalFile::readFile(path, oneByOne, cap);
    QCOMPARE(folder.files, oneByOne.files);
    QCOMPARE(folder.bytesRead, oneByOne.bytesRead);
    QCOMPARE(folder.entries.size(), oneByOne.entries.size());
    QVERIFY(folder.entries.size() >= 14);
    for (qsizetype i = 0; i < folder.entries.size(); ++i) {
        const JournalFile::Entry &a = folder.entries[i];
        const JournalFile::Entry &b = oneByOne.entries[i];
        QCOMPARE(a.record, b.record);
        QCOMPARE(a.file, b.file);
        QCOMPARE(a.line, b.line);
        QCOMPARE(a.doubt, b.doubt);
    }
    QCOMPARE(folder.skipped.size(), oneByOne.skipped.size());
    for (qsizetype i = 0; i < folder.skipped.size(); ++i) {
        QCOMPARE(folder.skipped[i].file, oneByOne.skipped[i].file);
        QCOMPARE(folder.skipped[i].line, oneByOne.skipped[i].line);
        QCOMPARE(folder.skipped[i].reason, oneByOne.skipped[i].reason);
    }
}

void JournalFileTest::removeKeepsEveryOtherByte()
{
    QTemporaryDir dir;
    JournalRecord second = sample();
    second.student = QStringLiteral("Петрова Анна");
    const QByteArray junk = u8("ручная правка без разделителей\n");
    const QByteArray before = JournalCsv::fileStart() + JournalCsv::line(sample()) + junk
        + JournalCsv::line(second) + JournalCsv::line(sample()).left(30);
    const QString path = writeBytes(dir, QStringLiteral("a.csv"), before);
    QVERIFY(JournalFile::remove(path, { { 4, second } }));
    QCOMPARE(readAll(path),
        QByteArray(JournalCsv::fileStart() + JournalCsv::line(sample()) + junk
            + JournalCsv::line(sample()).left(30)));
}

void JournalFileTest::removeRefusesAChangedFile()
{
    QTemporaryDir dir;
    const QByteArray before = JournalCsv::fileStart() + JournalCsv::line(sample());
    const QString path = writeBytes(dir, QStringLiteral("a.csv"), before);
    JournalRecord other = sample();
    other.grade = 5;
    QString error;
    QVERIFY(!JournalFile::remove(path, { { 2, other } }, &error));
    QVERIFY(!JournalFile::remove(path, { { 3, sample() } }, &error));
    QCOMPARE(error, QStringLiteral("файл изменился после чтения; откройте журнал заново"));
    QCOMPARE(readAll(path), before);
#ifdef Q_OS_UNIX
    // A rewrite cut short, as on a full disk: refused, and the journal stays whole.
    bool removed = true;
    {
        FullDisk::FileSizeLimit limit;
        removed = JournalFile::remove(path, { { 2, sample() } }, &error);
    }
    QVERIFY(!removed);
    QCOMPARE(readAll(path), before);
#endif
#ifndef Q_OS_WIN
    // Swapped for a pipe or a link after the view read it: refused at once, nothing written.
    QVERIFY(QFile::remove(path));
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    QVERIFY(!JournalFile::remove(path, { { 2, sample() } }, &error));
    QCOMPARE(error,
        QStringLiteral("файл не прочитан: это не обычный файл (канал, устройство или сокет)"));
    QVERIFY(QFile::remove(path));
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    QVERIFY(!JournalFile::remove(path, { { 2, sample() } }, &error));
    QCOMPARE(error,
        QStringLiteral("файл не прочитан: это символьная ссылка, а по ссылкам файлы не читаются"));
    QVERIFY(QFileInfo(path).isSymLink());
#endif
}

void JournalFileTest::fileNames_data()
{
    QTest::addColumn<QString>("computer");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "kab12-pc3"
                           << "uchenik"
                           << "kab12-pc3-uchenik.csv";
    QTest::newRow("cyrillic") << "КАБИНЕТ-5"
                              << "Ученик"
                              << "КАБИНЕТ-5-Ученик.csv";
    QTest::newRow("domain login") << "pc"
                                  << "SCHOOL\\ivanov"
                                  << "pc-SCHOOL_ivanov.csv";
    // "../.." turns into ".._.." with one more underscore in front, so the name has no folder part
    // and doesn't begin with a dot.
    QTest::newRow("folders") << "../.."
                             << "a/b"
                             << "_.._..-a_b.csv";
    // An empty part is written as one underscore, so the name still has both its parts.
    QTest::newRow("empty") << ""
                           << ""
                           << "_-_.csv";
}

void JournalFileTest::fileNames()
{
    QFETCH(QString, computer);
    QFETCH(QString, login);
    QFETCH(QString, name);
    QCOMPARE(JournalFile::fileName(computer, login), name);
}

ERUDAN_TEST_GUILESS_MAIN(JournalFileTest)
#include "tst_journalfile.moc"
