// The journal's file form: what one record's line holds byte for byte, what a reader makes of
// lines edited by hand, torn or in another encoding, appending after a torn line, and deleting
// records without touching the rest of a file.
#include "core/JournalCsv.h"
#include "core/JournalFile.h"
#include "platform/JournalAppend.h"
#include "support/FileSizeLimit.h"
#include "support/TestMain.h"

#include <QTemporaryDir>
#include <QTimeZone>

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
    return r;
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
    void fieldsRoundTrip_data();
    void fieldsRoundTrip();
    void badLines_data();
    void badLines();
    void wholeRecordsOfAMixedFile();
    void appendStartsAFile();
    void appendAfterTheLastLine_data();
    void appendAfterTheLastLine();
    void appendNeverMakesTheFolder();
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
           "Задано вопросов;Верных ответов;Оценка;Неверно отвечены вопросы;Завершение;Пароль\r\n"));
    QCOMPARE(JournalCsv::line(sample()),
        u8("2026-09-01T08:30:05+03:00;2026-09-01T08:41:00+03:00;kab12-pc3;uchenik;Иванов Пётр;5А;"
           "Биология. Растения;/srv/testy/biology.tst;"
           "63ffee4f7b6b56f357e162f583cd0867e630112ebf908f1db383bfb4c0d7d8d3;5;3;3;2 7;"
           "завершён;да\r\n"));
}

void JournalFileTest::fieldsRoundTrip_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("written"); // as the title reads back
    QTest::addColumn<QByteArray>("field"); // as it stands in the line
    QTest::newRow("plain") << QStringLiteral("Тест") << QStringLiteral("Тест") << u8(";Тест;");
    QTest::newRow("semicolon") << QStringLiteral("a;b") << QStringLiteral("a;b") << u8(";\"a;b\";");
    QTest::newRow("quote") << QStringLiteral("«x» \"y\"") << QStringLiteral("«x» \"y\"")
                           << u8(";\"«x» \"\"y\"\"\";");
    QTest::newRow("outer blanks") << QStringLiteral(" x ") << QStringLiteral(" x ")
                                  << u8(";\" x \";");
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
    QVERIFY2(line.contains(QByteArray(u8("5А") + field)), line.constData());
    QCOMPARE(line.count('\n'), 1);
    JournalRecord back;
    QCOMPARE(JournalCsv::parseLine(line.chopped(2), back).status, JournalCsv::LineStatus::Record);
    r.testTitle = written;
    QCOMPARE(back, r);
}

void JournalFileTest::badLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("reason");
    const QByteArray good = JournalCsv::line(sample()).chopped(2);
    QByteArray cp1251 = good;
    cp1251.replace(u8("Иванов"), QByteArray("\xC8\xE2\xE0\xED\xEE\xE2"));
    QTest::newRow("code page 1251") << cp1251 << QStringLiteral("не в кодировке UTF-8");
    QTest::newRow("missing columns")
        << good.left(good.lastIndexOf(';')) << QStringLiteral("полей 14, а нужно 15");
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
    ending.replace(u8("завершён"), u8("прерван"));
    QTest::newRow("unknown ending") << ending << QStringLiteral("неизвестный способ завершения");
}

void JournalFileTest::badLines()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, reason);
    JournalRecord r;
    const JournalCsv::Parsed parsed = JournalCsv::parseLine(line, r);
    QCOMPARE(parsed.status, JournalCsv::LineStatus::Bad);
    QCOMPARE(parsed.reason, reason);
}

void JournalFileTest::wholeRecordsOfAMixedFile()
{
    // A file as a teacher may leave it: saved again by a spreadsheet with an extra column, a
    // record cut short at the end, a line in code page 1251 and blank lines.
    const QByteArray good = JournalCsv::line(sample());
    QByteArray cp1251 = good;
    cp1251.replace(u8("Иванов"), QByteArray("\xC8\xE2\xE0\xED\xEE\xE2"));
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
    QVERIFY(Platform::appendJournal(path, sample()));
    QCOMPARE(readAll(path), QByteArray(JournalCsv::fileStart() + JournalCsv::line(sample())));
}

void JournalFileTest::appendAfterTheLastLine_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after"); // less the appended line
    const QByteArray start = JournalCsv::fileStart() + JournalCsv::line(sample());
    const QByteArray line = JournalCsv::line(sample());
    QTest::newRow("whole") << start << start;
    QTest::newRow("cut in a field") << QByteArray(start + line.left(50)) << start;
    QTest::newRow("cut in the last field") << QByteArray(start + line.chopped(3)) << start;
    QTest::newRow("cut between CR and LF")
        << QByteArray(start + line.chopped(1)) << QByteArray(start + line);
    QTest::newRow("whole line without its end (a hand edit)")
        << QByteArray(start + line.chopped(2)) << QByteArray(start + line);
    QTest::newRow("only the header, cut") << JournalCsv::fileStart().left(10) << QByteArray();
}

void JournalFileTest::appendAfterTheLastLine()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString path = writeBytes(dir, QStringLiteral("a.csv"), before);
    QVERIFY(Platform::appendJournal(path, sample()));
    const QByteArray expected = after.isEmpty()
        ? QByteArray(JournalCsv::fileStart() + JournalCsv::line(sample()))
        : QByteArray(after + JournalCsv::line(sample()));
    QCOMPARE(readAll(path), expected);
}

void JournalFileTest::appendNeverMakesTheFolder()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("share/a.csv"));
    QString error;
    QVERIFY(!Platform::appendJournal(path, sample(), &error));
    QCOMPARE(error, QStringLiteral("папки нет"));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("share"))));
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
        FileSizeLimit limit;
        removed = JournalFile::remove(path, { { 2, sample() } }, &error);
    }
    QVERIFY(!removed);
    QCOMPARE(readAll(path), before);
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
    QTest::newRow("folders") << "../.."
                             << "a/b"
                             << "_.._..-a_b.csv";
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
