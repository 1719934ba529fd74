#include "journal/QuestionTexts.h"

#include "core/RunState.h"
#include "runner/TestFile.h"

#include <QDir>
#include <QFileInfo>

QuestionTexts::QuestionTexts(QString journalFolder)
    : m_folder(std::move(journalFolder))
{ }

QuestionTexts::Text QuestionTexts::question(const QString &path, const QString &sha256, int number)
{
    const std::pair<QString, QString> key(path, sha256);
    auto it = m_tests.constFind(key);
    if (it == m_tests.cend())
        it = m_tests.insert(key, read(path, sha256));
    if (!it->why.isEmpty())
        return { QString(), it->why };
    if (number < 1 || number > it->questions.size())
        return { QString(), QStringLiteral("в файле теста нет такого вопроса") };
    return { it->questions[number - 1], QString() };
}

QuestionTexts::Test QuestionTexts::read(const QString &path, const QString &sha256) const
{
    Test test;
    if (path.isEmpty() || sha256.isEmpty()) {
        test.why = QStringLiteral("файл теста не записан");
        return test;
    }
    // A record of a Windows computer names its file with backslashes: its name is after the
    // last separator of either kind.
    const QString name = path.mid(
        qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1);
    QStringList candidates { path };
    if (!m_folder.isEmpty() && !name.isEmpty())
        candidates.append(QDir(m_folder).filePath(name));
    bool found = false;
    for (const QString &candidate : candidates) {
        RunState run;
        TestFile file;
        if (!file.load(candidate, run))
            continue;
        found = true;
        if (file.sha256() != sha256)
            continue;
        const int count = qBound(0, run[RunState::QuestionCount].toIndex(), TestFile::MaxRows);
        for (int row = 1; row <= count; ++row)
            test.questions.append(file.text(row, 0));
        return test;
    }
    test.why = found ? QStringLiteral("файл теста изменён после прохождения")
                     : QStringLiteral("файл теста не найден");
    return test;
}
