// A journal file in a folder that a class can write: what a student plants in place of a
// teacher's file (links, pipes, a pipe kept full, a file made in advance, a second name) takes no
// record and loses nothing; a new file is readable by its owner and the folder's group only; and
// deleting records while runs append loses none of them.
#include "journal/JournalCsv.h"
#include "journal/JournalFile.h"
#include "support/TestMain.h"

#include <QTemporaryDir>
#include <QThread>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The run's number is the student's name.
JournalRecord sample(int number = 0)
{
    JournalRecord r;
    r.started = QDateTime(QDate(2026, 9, 1), QTime(8, 30, 5), QTimeZone(3 * 3600));
    r.ended = r.started.addSecs(600);
    r.computer = QStringLiteral("kab12-pc3");
    r.login = QStringLiteral("uchitel");
    r.testTitle = QStringLiteral("Биология");
    r.testFile = QStringLiteral("/srv/testy/biology.tst");
    r.student = QString::number(number);
    r.asked = 5;
    r.right = 0;
    r.grade = 2;
    r.ending = RunEnding::Finished;
    return r;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

#ifndef Q_OS_WIN
// A uid and gid that are not the test's, for files a student made.
constexpr uid_t Student = 65534;
constexpr gid_t Class = 65534;

mode_t modeOf(const QString &path)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}
#endif

} // namespace

class JournalPlantedTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void plantedTakesNoRecord_data();
    void plantedTakesNoRecord();
    void newFileIsOwnersAndGroups();
    void deleteKeepsTheWritersFile();
    void deleteWhileAppendingLosesNothing();
};

void JournalPlantedTest::plantedTakesNoRecord_data()
{
    QTest::addColumn<QString>("planted");
    QTest::addColumn<QString>("reason");
    QTest::newRow("link to a file the student cannot write")
        << "link"
        << "на месте файла журнала символьная ссылка";
    QTest::newRow("link to nothing") << "dangling"
                                     << "на месте файла журнала символьная ссылка";
    const QString pipe
        = QStringLiteral("на месте файла журнала не обычный файл (канал, устройство или сокет)");
    QTest::newRow("named pipe") << "fifo" << pipe;
    QTest::newRow("named pipe kept full") << "full fifo" << pipe;
    QTest::newRow("classmate's file made 0666 in advance")
        << "foreign"
        << "файл журнала принадлежит другому пользователю";
    QTest::newRow("second name of another file")
        << "hard"
        << "у файла журнала есть другие имена (жёсткие ссылки)";
    QTest::newRow("own file that is no journal")
        << "notes"
        << "файл не начинается с заголовка журнала: это не файл журнала";
}

// Nothing is written through what was planted, nothing blocks, and what it points at keeps
// every byte.
void JournalPlantedTest::plantedTakesNoRecord()
{
    QFETCH(QString, planted);
    QFETCH(QString, reason);
#ifdef Q_OS_WIN
    QSKIP("links, pipes and owners are planted on Unix");
#else
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kab12-pc3-uchitel.csv"));
    const QString notes = dir.filePath(QStringLiteral("notes.txt"));
    // The last line of the notes reads like a record cut short: nothing of it may go.
    const QByteArray noteBytes = "мои заметки\r\nнет конца строки;";
    writeBytes(notes, noteBytes);
    const QByteArray name = QFile::encodeName(path);
    int keptOpen = -1;
    if (planted == QLatin1String("link")) {
        QVERIFY(QFile::link(notes, path));
    } else if (planted == QLatin1String("dangling")) {
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("made.txt")), path));
    } else if (planted.endsWith(QLatin1String("fifo"))) {
        QCOMPARE(::mkfifo(name.constData(), 0666), 0);
        if (planted.startsWith(QLatin1String("full"))) {
            // A reader that never reads, and the pipe filled to the brim.
            keptOpen = ::open(name.constData(), O_RDWR | O_NONBLOCK);
            QVERIFY(keptOpen >= 0);
            const QByteArray block(4096, 'x');
            while (::write(keptOpen, block.constData(), size_t(block.size())) > 0) { }
        }
    } else if (planted == QLatin1String("foreign")) {
        writeBytes(path, JournalCsv::fileStart());
        QCOMPARE(::chmod(name.constData(), 0666), 0);
        if (::chown(name.constData(), Student, Class) != 0)
            QSKIP("giving a file to another user needs the right to (CAP_CHOWN)");
    } else if (planted == QLatin1String("hard")) {
        writeBytes(notes, JournalCsv::fileStart());
        QCOMPARE(::link(QFile::encodeName(notes).constData(), name.constData()), 0);
    } else {
        QVERIFY(QFile::rename(notes, path));
        writeBytes(notes, noteBytes);
    }
    const QByteArray before = readAll(notes);
    const QByteArray planted_ = planted == QLatin1String("foreign") ? readAll(path) : QByteArray();
    QString error;
    QVERIFY(!JournalFile::append(path, sample(), &error));
    QCOMPARE(error, reason);
    QCOMPARE(readAll(notes), before);
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("made.txt"))));
    if (planted == QLatin1String("notes"))
        QCOMPARE(readAll(path), noteBytes);
    if (planted == QLatin1String("foreign"))
        QCOMPARE(readAll(path), planted_);
    if (keptOpen >= 0)
        ::close(keptOpen);
#endif
}

// Created 0640 with the folder's group, whatever the umask lets through; a file of ours written
// 0666 before loses what others could do with it.
void JournalPlantedTest::newFileIsOwnersAndGroups()
{
#ifdef Q_OS_WIN
    QSKIP("modes and groups are Unix's");
#else
    QTemporaryDir dir;
    if (::chown(QFile::encodeName(dir.path()).constData(), uid_t(-1), Class) != 0)
        QSKIP("giving a folder to another group needs the right to (CAP_CHOWN)");
    const mode_t umaskWas = ::umask(0);
    const QString path = dir.filePath(QStringLiteral("a.csv"));
    const bool written = JournalFile::append(path, sample());
    ::umask(umaskWas);
    QVERIFY(written);
    QCOMPARE(modeOf(path), mode_t(0640));
    struct stat info = {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    QCOMPARE(info.st_gid, Class);

    const QString old = dir.filePath(QStringLiteral("b.csv"));
    writeBytes(old, JournalCsv::fileStart());
    QCOMPARE(::chmod(QFile::encodeName(old).constData(), 0666), 0);
    QVERIFY(JournalFile::append(old, sample()));
    QCOMPARE(modeOf(old), mode_t(0640));
#endif
}

// A teacher's delete in a student's file leaves it the student's, with its mode, so that the
// student's next run still appends to it.
void JournalPlantedTest::deleteKeepsTheWritersFile()
{
#ifdef Q_OS_WIN
    QSKIP("owners and modes are Unix's");
#else
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.csv"));
    writeBytes(path, JournalCsv::fileStart() + JournalCsv::line(sample(1)));
    const QByteArray name = QFile::encodeName(path);
    QCOMPARE(::chmod(name.constData(), 0640), 0);
    if (::chown(name.constData(), Student, Class) != 0)
        QSKIP("giving a file to another user needs the right to (CAP_CHOWN)");
    QVERIFY(JournalFile::remove(path, { { 2, sample(1) } }));
    QCOMPARE(readAll(path), JournalCsv::fileStart());
    struct stat info = {};
    QCOMPARE(::lstat(name.constData(), &info), 0);
    QCOMPARE(info.st_uid, Student);
    QCOMPARE(info.st_gid, Class);
    QCOMPARE(mode_t(info.st_mode & 07777), mode_t(0640));
#endif
}

// Records deleted in the view while another copy appends: every record appended is either in
// the file or was deleted, none twice (on Windows, which replaces no open file, the delete
// writes in place under the lock).
void JournalPlantedTest::deleteWhileAppendingLosesNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.csv"));
    constexpr int Appends = 1500;
    QVERIFY(JournalFile::append(path, sample(0)));
    QStringList failed; // the writer's alone until it ends
    std::unique_ptr<QThread> writer(QThread::create([&] {
        for (int i = 1; i <= Appends; ++i)
            if (QString error; !JournalFile::append(path, sample(i), &error))
                failed.append(error);
    }));
    writer->start();
    QList<int> deleted;
    while (!writer->isFinished()) {
        JournalFile::Contents read;
        JournalFile::readFile(path, read);
        if (read.entries.isEmpty())
            continue;
        const JournalFile::Entry &first = read.entries.first();
        if (JournalFile::remove(path, { { first.line, first.record } }))
            deleted.append(first.record.student.toInt());
    }
    writer->wait();
    QVERIFY2(failed.isEmpty(), qPrintable(failed.join(QLatin1Char('\n'))));
    JournalFile::Contents read;
    JournalFile::readFile(path, read);
    QList<int> seen = deleted;
    for (const JournalFile::Entry &e : read.entries)
        seen.append(e.record.student.toInt());
    std::sort(seen.begin(), seen.end());
    QList<int> all;
    for (int i = 0; i <= Appends; ++i)
        all.append(i);
    QVERIFY2(!deleted.isEmpty(), "no delete ran while the records were appended");
    qInfo("%lld of %d records deleted while they were appended, %lld kept",
        static_cast<long long>(deleted.size()), Appends + 1,
        static_cast<long long>(read.entries.size()));
    QCOMPARE(seen, all);
}

ERUDAN_TEST_GUILESS_MAIN(JournalPlantedTest)
#include "tst_journalplanted.moc"
