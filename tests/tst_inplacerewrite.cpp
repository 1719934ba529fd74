// A journal rewrite in place (what Windows does, since it replaces no open file): it writes the
// new bytes over the old, and a power cut at any point of that write is finished from the side
// file at the next append or rewrite; a side file that does not fit the journal file changes
// nothing.
#include "platform/InPlaceRewrite.h"
#include "platform/JournalAppend.h"
#include "support/TestMain.h"

#include <QTemporaryDir>

namespace {

const QByteArray Old = QByteArrayLiteral("head\r\none\r\ntwo\r\nthree\r\n");
const QByteArray Kept = QByteArrayLiteral("head\r\none\r\nthree\r\n");

QByteArray sideFile(const QByteArray &old, const QByteArray &kept)
{
    return QByteArrayLiteral("erudan journal rewrite\n") + QByteArray::number(old.size()) + '\n'
        + QByteArray::number(kept.size()) + '\n' + old + kept;
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

} // namespace

class InPlaceRewriteTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rewritesAndLeavesNoSideFile();
    void powerCutIsFinishedOrLeftAlone_data();
    void powerCutIsFinishedOrLeftAlone();
    void sideFileLeftRefusesTheNextRewrite();
    void viewReadsTheFileAsTheRewriteEnds_data();
    void viewReadsTheFileAsTheRewriteEnds();
    void viewIsNotHeldByARewrite();
};

void InPlaceRewriteTest::rewritesAndLeavesNoSideFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.csv"));
    QVERIFY(write(path, Old));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QString error;
    QVERIFY2(Platform::rewriteInPlace(file, path, Old, Kept, &error), qPrintable(error));
    file.close();
    QCOMPARE(read(path), Kept);
    QVERIFY(!QFile::exists(Platform::sideFileOf(path)));
}

void InPlaceRewriteTest::powerCutIsFinishedOrLeftAlone_data()
{
    QTest::addColumn<QByteArray>("journal"); // as the power cut left it
    QTest::addColumn<QByteArray>("side");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<bool>("sideStays");

    const QByteArray side = sideFile(Old, Kept);
    const qsizetype n = Kept.size();
    QTest::newRow("before the write") << Old << side << Kept << false;
    QTest::newRow("in the middle of the write")
        << (Kept.left(9) + Old.mid(9)) << side << Kept << false;
    QTest::newRow("written, not yet cut") << (Kept + Old.mid(n)) << side << Kept << false;
    QTest::newRow("done, the side file not yet removed") << Kept << side << Kept << false;
    const QByteArray appended = Kept + "four\r\n";
    QTest::newRow("done, and appended to since") << appended << side << appended << false;
    QTest::newRow("side file cut short: the rewrite never began")
        << Old << side.left(side.size() - 3) << Old << false;
    // Planted by someone who cannot read the journal file: its old bytes are not the file's.
    const QByteArray forged = sideFile("head\r\nguess\r\n", "head\r\nforged\r\n");
    QTest::newRow("planted") << Old << forged << Old << true;
    QTest::newRow("planted, of the file's size")
        << Old << sideFile(QByteArray(Old.size(), 'x'), "head\r\nforged\r\n") << Old << true;
}

void InPlaceRewriteTest::powerCutIsFinishedOrLeftAlone()
{
    QFETCH(QByteArray, journal);
    QFETCH(QByteArray, side);
    QFETCH(QByteArray, after);
    QFETCH(bool, sideStays);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.csv"));
    QVERIFY(write(path, journal));
    QVERIFY(write(Platform::sideFileOf(path), side));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QString error;
    QVERIFY2(Platform::finishInterruptedRewrite(file, path, 1 << 20, &error), qPrintable(error));
    file.close();
    QCOMPARE(read(path), after);
    QCOMPARE(QFile::exists(Platform::sideFileOf(path)), sideStays);
}

// A side file that no append could finish from stays, and the next delete says so, changing
// nothing.
void InPlaceRewriteTest::sideFileLeftRefusesTheNextRewrite()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.csv"));
    QVERIFY(write(path, Old));
    QVERIFY(write(Platform::sideFileOf(path), "something else"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QString error;
    QVERIFY(!Platform::rewriteInPlace(file, path, Old, Kept, &error));
    QVERIFY(error.contains(Platform::sideFileOf(path)));
    file.close();
    QCOMPARE(read(path), Old);
    QCOMPARE(read(Platform::sideFileOf(path)), QByteArray("something else"));
}

// The view reading a journal file in the middle of a rewrite in place (a power cut's, or one
// still going) sees the bytes it ends with, as the next append will finish it, never the old
// and the new mixed; where a rewrite puts a new file in place the file is read as it stands.
void InPlaceRewriteTest::viewReadsTheFileAsTheRewriteEnds_data()
{
    powerCutIsFinishedOrLeftAlone_data();
}

void InPlaceRewriteTest::viewReadsTheFileAsTheRewriteEnds()
{
    QFETCH(QByteArray, journal);
    QFETCH(QByteArray, side);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.csv"));
    QVERIFY(write(path, journal));
    QVERIFY(write(Platform::sideFileOf(path), side));
    const Platform::CappedRead seen = Platform::readJournal(path, 1 << 20);
    QVERIFY(seen.ok());
#ifdef Q_OS_WIN
    QCOMPARE(seen.bytes, after);
#else
    QCOMPARE(seen.bytes, journal);
#endif
    // Only read: the file and its side file stay for the next append to finish.
    QCOMPARE(Platform::asRewritten(journal, side), after);
    QCOMPARE(read(path), journal);
    QCOMPARE(read(Platform::sideFileOf(path)), side);
}

// A rewrite holds the appends' lock while it edits; the view reading the file meanwhile waits
// for it a moment only and reads the file as it stands.
void InPlaceRewriteTest::viewIsNotHeldByARewrite()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.csv"));
    QVERIFY(write(path, Old));
    Platform::CappedRead seen;
    const auto edit = [&](const QByteArray &, QByteArray &out, QString *) {
        seen = Platform::readJournal(path, 1 << 20);
        out = Kept;
        return true;
    };
    QString error;
    QVERIFY2(Platform::rewriteJournal(path, 1 << 20, edit, &error), qPrintable(error));
    QVERIFY(seen.ok());
    QCOMPARE(seen.bytes, Old);
    QCOMPARE(read(path), Kept);
}

ERUDAN_TEST_GUILESS_MAIN(InPlaceRewriteTest)
#include "tst_inplacerewrite.moc"
