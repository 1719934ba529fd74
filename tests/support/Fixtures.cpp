#include "support/Fixtures.h"

#include "core/Cp1251.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace Fixtures {

QByteArray cp1251(const QString &text)
{
    bool lossy = false;
    const QByteArray bytes = Cp1251::encode(text, &lossy);
    if (lossy)
        qFatal("fixture text has no code page 1251 form");
    return bytes;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString listFolder()
{
#ifdef Q_OS_WIN
    return qEnvironmentVariable("WINDIR");
#else
    return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/erudan");
#endif
}

QString listPath()
{
#ifdef Q_OS_WIN
    return listFolder() + QStringLiteral("\\spisok.dat");
#else
    return listFolder() + QStringLiteral("/spisok.dat");
#endif
}

void clearListFolder()
{
#ifdef Q_OS_WIN
    // The Windows directory holds the system's own files: only ours go.
    QDir folder(listFolder());
    const QStringList ours = folder.entryList({ QStringLiteral("spisok.dat*") },
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : ours) {
        if (!QFile::remove(folder.filePath(name)))
            QDir(folder.filePath(name)).removeRecursively();
    }
#else
    QDir(listFolder()).removeRecursively();
#endif
}

void addStoredHostileRows(const QString &pattern, const char *expectColumn)
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>(expectColumn);
    const QDir dir(QStringLiteral(ERUDAN_SOURCE_DIR "/tests/data/hostile"));
    const QStringList names = dir.entryList({ pattern }, QDir::Files);
    QVERIFY(!names.isEmpty());
    for (const QString &name : names)
        QTest::newRow(qPrintable(name))
            << dir.filePath(name) << name.startsWith(QLatin1String("load-"));
}

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write fixture file");
    return path;
}

namespace {

QByteArray number(double v)
{
    return QByteArray::number(v, 'g', 9);
}

QByteArray quoted(const QString &t)
{
    return '"' + cp1251(t) + '"';
}

} // namespace

QList<QByteArray> lines(const QByteArray &bytes)
{
    QList<QByteArray> out = bytes.split('\n');
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast(); // after the last CR LF
    for (QByteArray &line : out) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return out;
}

QByteArray joinLines(const QList<QByteArray> &lines)
{
    QByteArray out;
    for (const QByteArray &line : lines)
        out += line + "\r\n";
    return out;
}

QByteArray testFile(const Test &test)
{
    QByteArray out;
    auto line = [&out](const QByteArray &field) { out += field + "\r\n"; };
    line(quoted(test.title));
    const int count = int(test.questions.size());
    const QString password = test.password.leftJustified(5, QLatin1Char(' '), true);
    line(number(test.header1));
    line(number(count));
    line(number(test.header3));
    line(number(test.timeLimit));
    line(number(test.passwordOn));
    for (QChar c : password)
        line(number(Cp1251::codeOf(c)));
    line(number(test.askCount < 0 ? count : test.askCount));
    line(number(test.currentRow));
    for (const Question &q : test.questions) {
        line(quoted(q.text));
        for (int a = 0; a < 5; ++a)
            line(quoted(a < q.answers.size() ? q.answers.at(a) : QString()));
        line(quoted(q.picture));
    }
    for (const Question &q : test.questions) {
        line(number(q.rightAnswer));
        line(number(qMax(1, int(q.answers.size()) - 1)));
        line(number(q.questionFont));
        line(number(q.questionFontSize));
        line(number(q.questionColor));
        line(number(q.answerFont));
        line(number(q.answerFontSize));
        line(number(q.answerColor));
        line(number(q.pictureHeight));
        line(number(q.pictureWidth));
        line(number(q.kind));
    }
    return out;
}

} // namespace Fixtures
