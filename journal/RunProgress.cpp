#include "journal/RunProgress.h"

#include "journal/JournalCsv.h"
#include "journal/JournalFile.h"
#include "platform/HeldFile.h"
#include "result/Grade.h"

#include <QCoreApplication>
#include <QDir>

namespace RunProgress {

namespace {

const QLatin1String Suffix(".run");
constexpr QChar Mark = u'~';
// The first line and fifty questions shown and answered, with room to spare.
constexpr qint64 MaxBytes = JournalCsv::MaxLineBytes + 64 * 1024;

QString journalNameOf(const QString &progressName);

// The journal file a progress file's record goes to: beside it, by its name before the '~'.
QString journalPathOf(const QString &progressPath)
{
    const QFileInfo progress(progressPath);
    return progress.dir().filePath(journalNameOf(progress.fileName()));
}

class FileProgress final : public JournalProgress
{
public:
    explicit FileProgress(std::unique_ptr<Platform::HeldFile> file)
        : m_file(std::move(file))
    { }
    void questionShown(int question) override
    {
        m_file->append("Q " + QByteArray::number(question) + "\r\n");
    }
    void answered(const JournalAnswer &a, bool right) override
    {
        m_file->append("A " + QByteArray::number(a.question) + ':' + QByteArray::number(a.answer)
            + ':' + QByteArray::number(a.seconds) + ':' + (right ? '1' : '0') + "\r\n");
    }
    void left() override { m_file->append("L\r\n"); }
    void cameBack(int seconds) override
    {
        m_file->append("B " + QByteArray::number(qMax(0, seconds)) + "\r\n");
    }
    void recorded() override { m_file->remove(); }
    bool recordBeside(const JournalRecord &record) override
    {
        if (!JournalFile::append(journalPathOf(m_file->path()), record))
            return false;
        m_file->remove();
        return true;
    }

private:
    std::unique_ptr<Platform::HeldFile> m_file;
};

QString journalNameOf(const QString &progressName)
{
    const qsizetype mark = progressName.lastIndexOf(Mark);
    return mark <= 0 ? QString() : progressName.left(mark) + QStringLiteral(".csv");
}

bool sameRun(const JournalRecord &a, const JournalRecord &b)
{
    return a.started == b.started && a.computer == b.computer && a.login == b.login
        && a.student == b.student && a.testFile == b.testFile && a.sha256 == b.sha256;
}

bool parseNumbers(QByteArrayView text, QList<int> &out)
{
    out.clear();
    for (const QByteArray &part : text.toByteArray().split(':')) {
        bool ok = false;
        const int n = part.toInt(&ok);
        if (!ok || n < 0)
            return false;
        out.append(n);
    }
    return true;
}

// Completes one progress file; false when it is held or no progress of ours.
bool complete(const QString &path, qint64 minAgeSeconds)
{
    Platform::HeldFile file;
    if (file.takeOver(path) != Platform::HeldFile::Taken::Yes)
        return false;
    const QDateTime written = file.lastWritten();
    if (written.isValid() && written.secsTo(QDateTime::currentDateTime()) < minAgeSeconds)
        return false;
    JournalRecord record;
    if (!recordOf(file.readAll(MaxBytes), written, record)) {
        // Killed before its first line was whole: the run had not begun.
        file.remove();
        return false;
    }
    // A progress file names the journal file its record goes to, and no other.
    const QString journalName = journalNameOf(QFileInfo(path).fileName());
    if (journalName != JournalFile::fileName(record.computer, record.login))
        return false;
    const QString journal = journalPathOf(path);
    JournalFile::Contents there;
    if (QFileInfo::exists(journal))
        JournalFile::readFile(journal, there);
    // Recorded already, when the program died between writing the record and removing this.
    for (const JournalFile::Entry &e : there.entries) {
        if (sameRun(e.record, record)) {
            file.remove();
            return false;
        }
    }
    if (!JournalFile::append(journal, record))
        return false;
    file.remove();
    return true;
}

} // namespace

QString fileName(const QString &journalFileName, const QDateTime &started, qint64 process)
{
    QString base = journalFileName;
    if (base.endsWith(QLatin1String(".csv")))
        base.chop(4);
    return base + Mark + QString::number(started.toMSecsSinceEpoch()) + QLatin1Char('-')
        + QString::number(process) + Suffix;
}

std::unique_ptr<JournalProgress> begin(
    const QString &folder, const JournalRecord &record, QString *error)
{
    const QString name = fileName(JournalFile::fileName(record.computer, record.login),
        record.started, QCoreApplication::applicationPid());
    auto file = std::make_unique<Platform::HeldFile>();
    if (!file->create(QDir(folder).filePath(name), error))
        return nullptr;
    if (!file->append(JournalCsv::line(record))) {
        if (error)
            *error = QStringLiteral("нельзя записать файл хода теста");
        file->remove();
        return nullptr;
    }
    return std::make_unique<FileProgress>(std::move(file));
}

bool recordOf(const QByteArray &bytes, const QDateTime &lastWritten, JournalRecord &out)
{
    QList<QByteArray> lines = bytes.split('\n');
    // What follows the last line end was cut short by a kill.
    lines.removeLast();
    if (lines.isEmpty())
        return false;
    auto withoutEnd = [](const QByteArray &line) {
        return line.endsWith('\r') ? QByteArrayView(line).chopped(1) : QByteArrayView(line);
    };
    JournalRecord r;
    if (JournalCsv::parseLine(withoutEnd(lines[0]), r).status != JournalCsv::LineStatus::Record)
        return false;
    r.answers.clear();
    r.wrongQuestions.clear();
    r.answersKnown = true;
    r.right = 0;
    r.leaves = 0;
    r.secondsAway = 0;
    int pending = 0;
    QList<int> n;
    for (qsizetype i = 1; i < lines.size() && r.answers.size() < 50; ++i) {
        const QByteArrayView line = withoutEnd(lines[i]);
        if (line.startsWith("Q ") && parseNumbers(line.sliced(2), n) && n.size() == 1 && n[0] >= 1
            && n[0] <= 50) {
            pending = n[0];
        } else if (line.startsWith("A ") && parseNumbers(line.sliced(2), n) && n.size() == 4
            && n[0] >= 1 && n[0] <= 50 && n[1] <= 5 && n[3] <= 1) {
            r.answers.append({ n[0], n[1], n[2] });
            if (n[3] == 1)
                ++r.right;
            else
                r.wrongQuestions.append(n[0]);
            pending = 0;
        } else if (line == "L") {
            ++r.leaves;
        } else if (line.startsWith("B ") && parseNumbers(line.sliced(2), n) && n.size() == 1) {
            r.secondsAway = int(qMin(qint64(r.secondsAway) + n[0], qint64(1) << 30));
        }
    }
    // The question on screen when the program died: asked, not answered, its time unknown.
    if (pending > 0 && r.answers.size() < 50)
        r.answers.append({ pending, 0, 0 });
    r.right = qMin(r.right, r.asked);
    r.grade = qBound(2, Result::grade(r.right, r.asked), 5);
    r.ending = RunEnding::Interrupted;
    r.ended = lastWritten.isValid() && lastWritten > r.started ? lastWritten : r.started;
    out = std::move(r);
    return true;
}

int completeLeft(const QString &folder, const QString &journalFileName, qint64 minAgeSeconds)
{
    QString pattern = QStringLiteral("*") + Suffix;
    if (!journalFileName.isEmpty())
        pattern = fileName(journalFileName, QDateTime(), 0).section(Mark, 0, 0) + Mark + pattern;
    const QStringList names = QDir(folder).entryList({ pattern }, QDir::Files | QDir::Hidden);
    int completed = 0;
    for (const QString &name : names) {
        if (complete(QDir(folder).filePath(name), minAgeSeconds))
            ++completed;
    }
    return completed;
}

} // namespace RunProgress
