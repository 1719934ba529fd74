#include "journal/LiveStatus.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QTimer>

#ifdef Q_OS_WIN
#include <QSaveFile>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <limits>
#include <utility>

bool LiveStatus::operator==(const LiveStatus &o) const
{
    return computer == o.computer && login == o.login && student == o.student
        && className == o.className && test == o.test && state == o.state
        && question == o.question && questions == o.questions && timeLeft == o.timeLeft
        && leaves == o.leaves && locked == o.locked && grade == o.grade && written == o.written;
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

void set(QString *error, const QString &text)
{
    if (error)
        *error = text;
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

QString fileName(const QString &computer)
{
    return computer + QStringLiteral(".status");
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
    if (!QFileInfo(journalFolder).isDir()) {
        set(error, QStringLiteral("нет папки журнала"));
        return false;
    }
    const QString live = folderIn(journalFolder);
    const QString path = QDir(live).filePath(fileName(status.computer));
    const QByteArray data = bytes(status);
#ifdef Q_OS_WIN
    const QFileInfo info(live);
    if (info.isSymLink() || (info.exists() && !info.isDir())) {
        set(error, QStringLiteral("«live» в папке журнала — не папка"));
        return false;
    }
    if (!info.exists() && !QDir().mkdir(live)) {
        set(error, QStringLiteral("нельзя создать папку «live»"));
        return false;
    }
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        set(error, file.errorString());
        return false;
    }
    return true;
#else
    const QByteArray liveName = QFile::encodeName(live);
    struct stat st = {};
    if (::lstat(liveName.constData(), &st) != 0) {
        struct stat parent = {};
        // With the journal folder's rights, so that every computer of the class writes there
        // and, with its sticky bit, none replaces another's file.
        if (errno != ENOENT || ::stat(QFile::encodeName(journalFolder).constData(), &parent) != 0
            || (::mkdir(liveName.constData(), 0700) != 0 && errno != EEXIST)
            || ::lstat(liveName.constData(), &st) != 0) {
            set(error, QStringLiteral("нельзя создать папку «live»: ") + QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        if (S_ISDIR(st.st_mode) && st.st_uid == geteuid())
            ::chmod(liveName.constData(), parent.st_mode & 07777);
    }
    if (!S_ISDIR(st.st_mode)) {
        set(error, QStringLiteral("«live» в папке журнала — не папка"));
        return false;
    }
    // A name nobody can guess: one made in advance would otherwise stop every write.
    const QByteArray temp = QFile::encodeName(QDir(live).filePath(QStringLiteral(".%1.%2.tmp")
                                                  .arg(fileName(status.computer))
                                                  .arg(QRandomGenerator::system()->generate64(), 0, 16)));
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0640);
    if (fd < 0) {
        set(error, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    const bool written = ::write(fd, data.constData(), size_t(data.size())) == data.size();
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temp.constData(), QFile::encodeName(path).constData()) != 0) {
        set(error, QString::fromLocal8Bit(std::strerror(errno)));
        ::unlink(temp.constData());
        return false;
    }
    return true;
#endif
}

void remove(const QString &journalFolder, const QString &computer)
{
    // Only a file of our own kind: a link or a pipe planted by that name is left alone.
    const QString path = QDir(folderIn(journalFolder)).filePath(fileName(computer));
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
    LiveStatusFile::remove(m_folder, m_status.computer);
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
