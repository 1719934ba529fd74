#include "editor/LiveCheck.h"

#include "checker/TestFileCheck.h"
#include "core/RunState.h"
#include "editor/TestDocument.h"
#include "runner/TestFileWriter.h"

#include <QFile>

QString LiveCheck::CachedFonts::fallbackFor(const QString &family)
{
    auto it = m_fallbacks.find(family);
    if (it == m_fallbacks.end())
        it = m_fallbacks.insert(family, m_fonts.fallbackFor(family));
    return it.value();
}

LiveCheck::LiveCheck() = default;

FileReport LiveCheck::check(const EditableTest &test, const QMap<QString, QString> &pictures)
{
    int question = 0;
    const QString problem = TestDocument::problemOf(test, &question);
    if (!problem.isEmpty()) {
        FileReport report;
        Finding f;
        f.severity
            = test.questions.isEmpty() ? Finding::Severity::Warning : Finding::Severity::Error;
        f.code = QStringLiteral("cannot-save");
        f.question = question;
        f.message = problem;
        report.findings.append(f);
        return report;
    }
    for (auto it = pictures.begin(); it != pictures.end(); ++it) {
        if (m_copied.value(it.key()) == it.value())
            continue;
        const QString to = m_dir.filePath(it.key());
        QFile::remove(to);
        if (QFile::copy(it.value(), to))
            m_copied.insert(it.key(), it.value());
    }
    TestFile file;
    RunState run;
    test.toTables(file, run);
    const QString path = m_dir.filePath(QStringLiteral("test.tst"));
    // A copy that cannot be written is not checked: the one there is of an earlier version.
    const TestFileWriter::Result written = TestFileWriter::write(path, file, run);
    if (!written) {
        FileReport report;
        Finding f;
        f.severity = Finding::Severity::Warning;
        f.code = QStringLiteral("cannot-check");
        f.message
            = QStringLiteral("Тест не проверен: не удалось записать его копию для проверки (%1)")
                  .arg(written.message);
        report.findings.append(f);
        return report;
    }
    TestFileCheck checker(m_fonts);
    return checker.check(path);
}
