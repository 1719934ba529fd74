#include "journal/LiveStatus.h"

#include "platform/SharedFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTimer>

#include <limits>
#include <utility>

bool LiveStatus::operator==(const LiveStatus &o) const
{
    return computer == o.computer && login == o.login && student == o.student
        && className == o.className && test == o.test && state == o.state && question == o.question
        && questions == o.questions && timeLeft == o.timeLeft && leaves == o.leaves
        && locked == o.locked && grade == o.grade && written == o.written;
}

namespace LiveStatusFile {

namespace {

const char *stateName(LiveStatus::State s)
{
    switch (s) {
    case LiveStatus::State::Running:
        return "running";
    case LiveStatus::State::Finished:
        return "finished";
    case LiveStatus::State::Idle:
        break;
    }
    return "idle";
}

QByteArray oneLine(const QString &text)
{
    QString t = text;
    for (QChar &c : t) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    }
    return t.toUtf8();
}

bool number(const QHash<QByteArray, QByteArray> &v, const char *key, int low, int high, int &out)
{
    bool ok = false;
    out = v.value(key).toInt(&ok);
    return ok && out >= low && out <= high;
}

} // namespace

QString folderIn(const QString &journalFolder)
{
    return QDir(journalFolder).filePath(QStringLiteral("live"));
}

QString fileName(const QString &computer, const QString &login)
{
    return computer + QLatin1Char('~') + login + QStringLiteral(".status");
}

QByteArray bytes(const LiveStatus &s)
{
    QByteArray b;
    auto add = [&b](const char *key, const QByteArray &value) {
        b += key;
        b += '=';
        b += value;
        b += '\n';
    };
    add("computer", oneLine(s.computer));
    add("login", oneLine(s.login));
    add("student", oneLine(s.student));
    add("class", oneLine(s.className));
    add("test", oneLine(s.test.left(1024)));
    add("state", stateName(s.state));
    add("question", QByteArray::number(s.question));
    add("questions", QByteArray::number(s.questions));
    add("timeLeft", QByteArray::number(s.timeLeft));
    add("leaves", QByteArray::number(s.leaves));
    add("locked", s.locked ? "1" : "0");
    add("grade", QByteArray::number(s.grade));
    add("written", s.written.toUTC().toString(Qt::ISODate).toLatin1());
    return b;
}

bool parse(const QByteArray &bytes, LiveStatus &out)
{
    if (bytes.size() > MaxBytes)
        return false;
    QHash<QByteArray, QByteArray> v;
    for (const QByteArray &line : bytes.split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            v.insert(line.left(eq), line.mid(eq + 1));
    }
    LiveStatus s;
    s.computer = QString::fromUtf8(v.value("computer"));
    s.login = QString::fromUtf8(v.value("login"));
    s.student = QString::fromUtf8(v.value("student"));
    s.className = QString::fromUtf8(v.value("class"));
    s.test = QString::fromUtf8(v.value("test"));
    const QByteArray state = v.value("state");
    if (state == "running")
        s.state = LiveStatus::State::Running;
    else if (state == "finished")
        s.state = LiveStatus::State::Finished;
    else if (state != "idle")
        return false;
    const int most = std::numeric_limits<int>::max();
    int locked = 0;
    s.written = QDateTime::fromString(QString::fromLatin1(v.value("written")), Qt::ISODate);
    if (s.computer.isEmpty() || !s.written.isValid() || !number(v, "question", 0, 50, s.question)
        || !number(v, "questions", 0, 50, s.questions)
        || !number(v, "timeLeft", -1, most, s.timeLeft) || !number(v, "leaves", 0, most, s.leaves)
        || !number(v, "locked", 0, 1, locked) || !number(v, "grade", 0, 5, s.grade))
        return false;
    s.locked = locked == 1;
    out = std::move(s);
    return true;
}

bool write(const QString &journalFolder, const LiveStatus &status, QString *error)
{
    return Platform::replaceInSubfolder(journalFolder, QStringLiteral("live"),
        fileName(status.computer, status.login), bytes(status), error);
}

void remove(const QString &journalFolder, const QString &computer, const QString &login)
{
    // Only a file of our own kind: a link or a pipe planted by that name is left alone.
    const QString path = QDir(folderIn(journalFolder)).filePath(fileName(computer, login));
    const QFileInfo info(path);
    if (info.isFile() && !info.isSymLink())
        QFile::remove(path);
}

} // namespace LiveStatusFile

LiveStatusWriter::LiveStatusWriter(QString journalFolder, QString computer, QString login)
    : m_folder(std::move(journalFolder))
    , m_clock([] { return QDateTime::currentDateTime(); })
{
    m_status.computer = std::move(computer);
    m_status.login = std::move(login);
}

LiveStatusWriter::~LiveStatusWriter()
{
    stop();
}

void LiveStatusWriter::stop()
{
    if (!m_timer)
        return;
    m_timer->stop();
    delete std::exchange(m_timer, nullptr);
    LiveStatusFile::remove(m_folder, m_status.computer, m_status.login);
}

void LiveStatusWriter::start()
{
    if (m_timer)
        return;
    m_timer = new QTimer(this);
    m_timer->setInterval(BeatMilliseconds);
    connect(m_timer, &QTimer::timeout, this, &LiveStatusWriter::beat);
    m_timer->start();
    beat();
}

void LiveStatusWriter::beat()
{
    m_status.written = m_clock();
    // A folder that cannot take it now may later; the run goes on either way.
    LiveStatusFile::write(m_folder, m_status);
}

void LiveStatusWriter::runStarted(
    const QString &student, const QString &className, const QString &test, int questions)
{
    m_status.student = student;
    m_status.className = className;
    m_status.test = test;
    m_status.state = LiveStatus::State::Running;
    m_status.questions = qBound(0, questions, 50);
    m_status.question = 0;
    m_status.timeLeft = -1;
    m_status.grade = 0;
    m_status.leaves = 0;
    m_status.locked = false;
}

void LiveStatusWriter::questionShown(int number)
{
    m_status.question = qBound(0, number, 50);
}

void LiveStatusWriter::setTimeLeft(int seconds)
{
    m_status.timeLeft = qMax(-1, seconds);
}

void LiveStatusWriter::runEnded(bool finished, int grade)
{
    m_status.state = finished ? LiveStatus::State::Finished : LiveStatus::State::Idle;
    m_status.grade = finished ? qBound(0, grade, 5) : 0;
    m_status.timeLeft = -1;
    m_status.locked = false;
}

void LiveStatusWriter::setLeaves(int leaves)
{
    m_status.leaves = qMax(0, leaves);
}

void LiveStatusWriter::setLocked(bool locked)
{
    m_status.locked = locked;
}
