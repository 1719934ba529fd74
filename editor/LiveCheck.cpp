#include "editor/LiveCheck.h"

#include "editor/TestDocument.h"
#include "runner/PictureFile.h"
#include "runner/TestFile.h"
#include "runner/TestFileCheck.h"

namespace {

// The field of the writer's column (see TestDocument::problemOf) in the given question.
void placeIn(Finding &f, int question, int column)
{
    if (question == 0) {
        f.field = column == -1 ? Finding::Field::Title : Finding::Field::None;
    } else if (column == 0) {
        f.field = Finding::Field::QuestionText;
    } else if (column == TestFile::PictureColumn) {
        f.field = Finding::Field::Picture;
    } else if (column > 0) {
        f.field = Finding::Field::Answer;
        f.answer = column;
    }
}

} // namespace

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
    int column = -1;
    QByteArray bytes;
    const QString problem = TestDocument::problemOf(test, &question, &column, &bytes);
    if (!problem.isEmpty()) {
        FileReport report;
        Finding f;
        f.severity
            = test.questions.isEmpty() ? Finding::Severity::Warning : Finding::Severity::Error;
        f.code = QStringLiteral("cannot-save");
        f.question = question;
        if (test.questions.isEmpty())
            f.field = Finding::Field::Questions;
        else
            placeIn(f, question, column);
        f.message = problem;
        report.findings.append(f);
        return report;
    }
    TestFileCheck checker(m_fonts);
    return checker.check(bytes, QString(), picturesAmong(pictures));
}
