#include "journal/RunResume.h"

#include "journal/JournalFile.h"
#include "journal/JournalFolder.h"
#include "platform/CappedRead.h"
#include "runner/TestFile.h"

#include <QCryptographicHash>

#include <algorithm>

namespace RunResume {

std::vector<RunProgress::LeftRun> takeLeftRuns(const QString &computer, const QString &login)
{
    std::vector<RunProgress::LeftRun> runs;
    const QString name = JournalFile::fileName(computer, login);
    for (const QString &folder : Journal::recordFolders()) {
        std::vector<RunProgress::LeftRun> found = RunProgress::takeLeft(folder, name);
        std::move(found.begin(), found.end(), std::back_inserter(runs));
    }
    std::stable_sort(runs.begin(), runs.end(), [](const auto &a, const auto &b) {
        return a.saved.record.started > b.saved.record.started;
    });
    return runs;
}

bool testUnchanged(const JournalRecord &record)
{
    if (record.sha256.isEmpty() || record.testFile.isEmpty())
        return false;
    const Platform::CappedRead read
        = Platform::readCapped(record.testFile, TestFile::MaxHashedBytes, Platform::Links::Follow);
    return read.ok()
        && QString::fromLatin1(
               QCryptographicHash::hash(read.bytes, QCryptographicHash::Sha256).toHex())
        == record.sha256;
}

QString question(const JournalRecord &record)
{
    return QStringLiteral("Продолжить незавершённый тест «") + record.testTitle
        + QStringLiteral("»?");
}

} // namespace RunResume
