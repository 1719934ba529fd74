#include "formats/Quiz.h"

#include "core/Cp1251.h"

#include <QStringDecoder>

bool TextLines::next(QStringView &line)
{
    if (m_done)
        return false;
    qsizetype end = m_at;
    while (end < m_text.size() && m_text.at(end) != u'\n' && m_text.at(end) != u'\r')
        ++end;
    line = m_text.mid(m_at, end - m_at);
    ++m_number;
    if (end == m_text.size()) {
        m_done = true;
        return true;
    }
    m_at = end + 1;
    if (m_text.at(end) == u'\r' && m_at < m_text.size() && m_text.at(m_at) == u'\n')
        ++m_at;
    return true;
}

namespace QuizNotes {

namespace {

FormatNote note(FormatNote::Severity severity, const QString &code, const QString &message,
    int line, int question)
{
    FormatNote n;
    n.severity = severity;
    n.code = code;
    n.message = message;
    n.line = line;
    n.question = question;
    return n;
}

} // namespace

FormatNote error(const QString &code, const QString &message, int line, int question)
{
    return note(FormatNote::Severity::Error, code, message, line, question);
}

FormatNote warning(const QString &code, const QString &message, int line, int question)
{
    return note(FormatNote::Severity::Warning, code, message, line, question);
}

FormatNote tooManyQuestions(int line)
{
    return warning(QStringLiteral("too-many-questions-read"),
        QStringLiteral("в файле больше %1 вопросов: прочитаны первые %1, остальные пропущены")
            .arg(MaxQuestionsRead),
        line);
}

QString decodeText(const QByteArray &bytes, FormatNotes &notes)
{
    // Stateless makes a sequence cut off at the end of the bytes an error at once, not a state
    // kept for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    // The decoding runs when the result is converted to QString above, so hasError means something
    // only from here on.
    if (utf8.hasError()) {
        notes.append(warning(QStringLiteral("not-utf8"),
            QStringLiteral("файл не в кодировке UTF-8: он прочитан как текст в кодировке "
                           "Windows-1251")));
        text = Cp1251::decode(bytes);
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace QuizNotes
