#include "journal/RunProgress.h"

#include "journal/JournalCsv.h"
#include "journal/JournalFile.h"
#include "platform/HeldFile.h"
#include "result/Grade.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <limits>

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

// The "T" line, of one size whatever it holds, so that it is written over in place.
QByteArray timeLine(int questionNumber, int seconds)
{
    return "T " + QByteArray::number(qBound(0, questionNumber, 99)).rightJustified(2, '0') + ':'
        + QByteArray::number(qMax(0, seconds)).rightJustified(10, '0') + "\r\n";
}

class FileProgress final : public JournalProgress
{
public:
    FileProgress(std::unique_ptr<Platform::HeldFile> file, qint64 timeSlot)
        : m_file(std::move(file))
        , m_timeSlot(timeSlot)
    { }
    void questionShown(int question, const AnswerOrder &order) override
    {
        QByteArray line = "Q " + QByteArray::number(question);
        // A right answer outside the rows is kept as the loader rounded it: the order is then
        // made again on a resume rather than written in a form the reader refuses.
        if (order[0] >= 0 && order[0] <= 99) {
            for (const int16_t a : order)
                line += ':' + QByteArray::number(a);
        }
        m_file->append(line + "\r\n");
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
    void questionsOrdered(const QList<int> &order) override
    {
        QByteArray line = "O ";
        for (int i = 0; i < order.size(); ++i)
            line += QByteArray(i > 0 ? ":" : "") + QByteArray::number(order[i]);
        m_file->append(line + "\r\n");
    }
    void timeLeft(int questionNumber, int seconds) override
    {
        if (m_timeSlot >= 0)
            m_file->writeAt(m_timeSlot, timeLine(questionNumber, seconds));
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
    qint64 m_timeSlot;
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

// Whether the journal file beside the progress file holds the record of its run.
bool recordedAlready(const QString &progressPath, const JournalRecord &record)
{
    const QString journal = journalPathOf(progressPath);
    JournalFile::Contents there;
    if (QFileInfo::exists(journal))
        JournalFile::readFile(journal, there);
    return std::any_of(there.entries.cbegin(), there.entries.cend(),
        [&record](const JournalFile::Entry &e) { return sameRun(e.record, record); });
}

// Completes a progress file taken over; false when it is no progress of ours.
bool completeHeld(Platform::HeldFile &file, qint64 minAgeSeconds)
{
    const QString path = file.path();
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
    // Recorded already, when the program died between writing the record and removing this.
    if (recordedAlready(path, record)) {
        file.remove();
        return false;
    }
    if (!JournalFile::append(journal, record))
        return false;
    file.remove();
    return true;
}

bool complete(const QString &path, qint64 minAgeSeconds)
{
    Platform::HeldFile file;
    return file.takeOver(path) == Platform::HeldFile::Taken::Yes
        && completeHeld(file, minAgeSeconds);
}

// The progress files in the folder of a journal file's runs (any when empty).
QStringList progressNames(const QString &folder, const QString &journalFileName)
{
    QString pattern = QStringLiteral("*") + Suffix;
    if (!journalFileName.isEmpty())
        pattern = fileName(journalFileName, QDateTime(), 0).section(Mark, 0, 0) + Mark + pattern;
    return QDir(folder).entryList({ pattern }, QDir::Files | QDir::Hidden);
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
    const QByteArray first = JournalCsv::line(record);
    if (!file->append(first + timeLine(0, 0))) {
        if (error)
            *error = QStringLiteral("нельзя записать файл хода теста");
        file->remove();
        return nullptr;
    }
    return std::make_unique<FileProgress>(std::move(file), first.size());
}

bool read(const QByteArray &bytes, const QDateTime &lastWritten, Saved &out)
{
    QList<QByteArray> lines = bytes.split('\n');
    // What follows the last line end was cut short by a kill.
    lines.removeLast();
    if (lines.isEmpty())
        return false;
    auto withoutEnd = [](const QByteArray &line) {
        return line.endsWith('\r') ? QByteArrayView(line).chopped(1) : QByteArrayView(line);
    };
    Saved saved;
    JournalRecord &r = saved.record;
    if (JournalCsv::parseLine(withoutEnd(lines[0]), r).status != JournalCsv::LineStatus::Record)
        return false;
    r.answers.clear();
    r.wrongQuestions.clear();
    r.answersKnown = true;
    r.leavesKnown = true;
    r.right = 0;
    QList<int> n;
    const qint64 secondLine = lines[0].size() + 1;
    for (qsizetype i = 1; i < lines.size() && r.answers.size() < 50; ++i) {
        const QByteArrayView line = withoutEnd(lines[i]);
        if (line.startsWith("Q ") && parseNumbers(line.sliced(2), n)
            && (n.size() == 1 || n.size() == 7) && n[0] >= 1 && n[0] <= 50) {
            saved.shownRow = n[0];
            saved.answerOrderKnown = n.size() == 7;
            for (int k = 1; k < n.size(); ++k)
                saved.answerOrder[size_t(k - 1)] = int16_t(qMin(n[k], 99));
        } else if (line.startsWith("A ") && parseNumbers(line.sliced(2), n) && n.size() == 4
            && n[0] >= 1 && n[0] <= 50 && n[1] <= 5 && n[3] <= 1) {
            r.answers.append({ n[0], n[1], n[2] });
            if (n[3] == 1)
                ++r.right;
            else
                r.wrongQuestions.append(n[0]);
            saved.shownRow = 0;
        } else if (i == 1 && line.startsWith("T ") && line.size() == 15
            && parseNumbers(line.sliced(2), n) && n.size() == 2 && n[0] <= 50) {
            saved.timeSlot = secondLine;
            saved.timeQuestion = n[0];
            saved.timeLeft = n[1];
        } else if (line.startsWith("O ") && saved.order.isEmpty() && parseNumbers(line.sliced(2), n)
            && n.size() <= 50) {
            saved.order = n;
        } else if (line == "R") {
            r.resumes = qMin(r.resumes, std::numeric_limits<int>::max() - 1) + 1;
        } else if (line == "L") {
            ++r.leaves;
        } else if (line.startsWith("B ") && parseNumbers(line.sliced(2), n) && n.size() == 1) {
            r.secondsAway = int(qMin(qint64(r.secondsAway) + n[0], qint64(1) << 30));
        }
    }
    r.right = qMin(r.right, r.asked);
    r.grade = qBound(2, Result::grade(r.right, r.asked), 5);
    r.ending = RunEnding::Interrupted;
    r.ended = lastWritten.isValid() && lastWritten > r.started ? lastWritten : r.started;
    out = std::move(saved);
    return true;
}

bool recordOf(const QByteArray &bytes, const QDateTime &lastWritten, JournalRecord &out)
{
    Saved saved;
    if (!read(bytes, lastWritten, saved))
        return false;
    // The question on screen when the program died: asked, not answered, its time unknown.
    if (saved.shownRow > 0 && saved.record.answers.size() < 50)
        saved.record.answers.append({ saved.shownRow, 0, 0 });
    out = std::move(saved.record);
    return true;
}

LeftRun::LeftRun() = default;
LeftRun::LeftRun(LeftRun &&) noexcept = default;
LeftRun &LeftRun::operator=(LeftRun &&) noexcept = default;
LeftRun::~LeftRun() = default;

std::vector<LeftRun> takeLeft(const QString &folder, const QString &journalFileName)
{
    std::vector<LeftRun> taken;
    if (journalFileName.isEmpty())
        return taken;
    for (const QString &name : progressNames(folder, journalFileName)) {
        LeftRun run;
        run.file = std::make_unique<Platform::HeldFile>();
        if (run.file->takeOver(QDir(folder).filePath(name)) != Platform::HeldFile::Taken::Yes
            || !run.file->ownedByMe())
            continue;
        // One byte past the most a run writes: a larger file is none of ours to continue.
        const QByteArray bytes = run.file->readAll(MaxBytes + 1);
        if (bytes.size() > MaxBytes || !read(bytes, run.file->lastWritten(), run.saved)
            || run.saved.order.isEmpty()
            || journalNameOf(name)
                != JournalFile::fileName(run.saved.record.computer, run.saved.record.login)
            // Its record written before the program died: nothing is left to go on with.
            || recordedAlready(run.file->path(), run.saved.record))
            continue;
        taken.push_back(std::move(run));
    }
    return taken;
}

std::unique_ptr<JournalProgress> adopt(LeftRun &&run)
{
    if (!run.file || !run.file->isOpen() || !run.file->append("R\r\n"))
        return nullptr;
    return std::make_unique<FileProgress>(std::move(run.file), run.saved.timeSlot);
}

bool completeTaken(LeftRun &&run)
{
    return run.file && run.file->isOpen() && completeHeld(*run.file, 0);
}

int completeLeft(const QString &folder, const QString &journalFileName, qint64 minAgeSeconds)
{
    int completed = 0;
    for (const QString &name : progressNames(folder, journalFileName)) {
        if (complete(QDir(folder).filePath(name), minAgeSeconds))
            ++completed;
    }
    return completed;
}

} // namespace RunProgress
