/*
 * Builds the notes of the conversion report and turns the bytes of a format file into text. error
 * and warning differ in severity alone and share note; decodeText adds its warning to the caller's
 * list and falls back to another encoding instead of failing.
 */
#include "formats/Quiz.h"

#include "core/Cp1251.h"

#include <QStringDecoder>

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
