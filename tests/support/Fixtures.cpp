#include "support/Fixtures.h"

#include "core/Cp1251.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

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
    // Hidden and System are asked for because entryList() leaves such entries out otherwise; the
    // trailing * also catches files whose names merely begin with the catalogue's.
    const QStringList ours = folder.entryList({ QStringLiteral("spisok.dat*") },
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : ours) {
        // QFile::remove() fails on a directory, which is then removed with its contents.
        if (!QFile::remove(folder.filePath(name)))
            QDir(folder.filePath(name)).removeRecursively();
    }
#else
    QDir(listFolder()).removeRecursively();
#endif
}

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    // Lets name contain subfolders, since opening a file for writing does not create them.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write fixture file");
    return path;
}

QByteArray quoted(const QString &text)
{
    return '"' + cp1251(text) + '"';
}

QByteArray quotedLine(const QString &text)
{
    return quoted(text) + "\r\n";
}

QByteArray noise(int size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray out(size, '\0');
    for (char &c : out)
        c = char(random.bounded(256));
    return out;
}

QByteArray listFile(const QStringList &subjects, const QList<ListRecord> &records)
{
    QByteArray out = QByteArray::number(subjects.size()) + "\r\n";
    for (const QString &s : subjects)
        out += quotedLine(s);
    out += QByteArray::number(records.size()) + "\r\n";
    for (const ListRecord &r : records)
        out += quotedLine(r.title) + quotedLine(r.path) + QByteArray::number(r.position) + "\r\n";
    return out;
}

bool writeList(const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(listPath()).absolutePath());
    QFile f(listPath());
    // QFile buffers writes, so a full disk may show only at the flush; without it the result could
    // be true too early.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size()
        && f.flush();
}

namespace {

// Nine significant digits keep a colour such as 8388608 in plain digits, where the default six
// would give 8.38861e+06; 12.5 stays 12.5.
QByteArray number(double v)
{
    return QByteArray::number(v, 'g', 9);
}

} // namespace

QList<QByteArray> lines(const QByteArray &bytes)
{
    QList<QByteArray> out = bytes.split('\n');
    // "a\r\nb\r\n" splits into "a\r", "b\r" and an empty piece, which is dropped here. Empty input
    // gives one empty piece and so ends as an empty list.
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

Test fiftyQuestions(const QString &title, const QString &pictureName, QSizeF pictureSize)
{
    Test test;
    test.title = title;
    test.header1 = 1;
    test.timeLimit = 30;
    test.askCount = 25;
    for (int r = 1; r <= 50; ++r) {
        Question q;
        q.text = QStringLiteral("Вопрос %1. В каком году произошло событие, о котором "
                                "рассказывается в параграфе учебника?")
                     .arg(r);
        // A new Question already has two answers; left in, they would take the first two of the
        // five places testFile() writes.
        q.answers.clear();
        for (int a = 1; a <= 5; ++a)
            q.answers << QStringLiteral("Вариант ответа номер %1 к вопросу %2").arg(a).arg(r);
        q.rightAnswer = r % 5;
        q.questionFontSize = 12.5;
        q.questionColor = 8388608;
        if (r % 5 == 0) {
            q.picture = pictureName.arg(r);
            q.pictureWidth = pictureSize.width();
            q.pictureHeight = pictureSize.height();
            q.kind = 1;
        }
        test.questions.append(q);
    }
    return test;
}

QByteArray testFile(const Test &test)
{
    QByteArray out;
    auto line = [&out](const QByteArray &field) { out += field + "\r\n"; };
    line(quoted(test.title));
    const int count = int(test.questions.size());
    // Pads a short password with spaces and cuts a long one, so it always fills exactly five
    // header lines and the fields after it keep their places.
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
        // Five answer lines are written whatever the question has: missing ones as empty quoted
        // texts, further ones not at all. With the text and the picture that makes seven lines per
        // question.
        for (int a = 0; a < 5; ++a)
            line(quoted(a < q.answers.size() ? q.answers.at(a) : QString()));
        line(quoted(q.picture));
    }
    for (const Question &q : test.questions) {
        line(number(q.rightAnswer));
        // The index of the last answer, not the number of answers: five give 4, two give 1, and
        // one or none also give 1.
        line(number(qMax(1, int(q.answers.size()) - 1)));
        line(number(q.questionFont));
        line(number(q.questionFontSize));
        line(number(q.questionColor));
        line(number(q.answerFont));
        line(number(q.answerFontSize));
        line(number(q.answerColor));
        // Height comes before width here, the reverse of QSizeF's order.
        line(number(q.pictureHeight));
        line(number(q.pictureWidth));
        line(number(q.kind));
    }
    return out;
}

qint64 endedProcessId()
{
    QProcess child;
#ifdef Q_OS_WIN
    // No sleep there: the test program itself, which lists its functions and ends.
    child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("-functions") });
#else
    child.start(QStringLiteral("sleep"), { QStringLiteral("60") });
#endif
    if (!child.waitForStarted())
        return 0;
    const qint64 pid = child.processId();
    child.kill();
    child.waitForFinished();
    return pid;
}

} // namespace Fixtures
