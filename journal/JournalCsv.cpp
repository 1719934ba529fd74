#include "journal/JournalCsv.h"

#include <QStringDecoder>

#include <array>
#include <limits>

namespace JournalCsv {

namespace {

const std::array<const char16_t *, FieldCount> HeaderNames = { u"Начало", u"Конец", u"Компьютер",
    u"Пользователь", u"Ученик", u"Класс", u"Тест", u"Файл теста", u"SHA-256", u"Задано вопросов",
    u"Верных ответов", u"Оценка", u"Неверно отвечены вопросы", u"Завершение", u"Пароль", u"Ответы",
    u"Уходы", u"Вне теста, с", u"Продолжений" };

const QString Yes = QStringLiteral("да");
const QString No = QStringLiteral("нет");

void appendField(QString &out, QString field)
{
    field.replace(QLatin1Char('\r'), QLatin1Char(' '));
    field.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const bool quote = field.contains(QLatin1Char(';')) || field.contains(QLatin1Char('"'))
        || (!field.isEmpty() && (field.front().isSpace() || field.back().isSpace()));
    if (!quote) {
        out += field;
        return;
    }
    field.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    out += QLatin1Char('"') + field + QLatin1Char('"');
}

// As Qt::ISODate writes a time with its offset ("Z" for none), worked out by hand: a record is
// also written while the program ends by exit(), when the toolkit's calendars are gone.
QString timeText(const QDateTime &t)
{
    if (!t.isValid())
        return QString();
    const QDate d = t.date();
    const QTime h = t.time();
    QString text = QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d", d.year(), d.month(), d.day(),
        h.hour(), h.minute(), h.second());
    const int offset = t.offsetFromUtc();
    if (offset == 0)
        return text + QLatin1Char('Z');
    const int minutes = qAbs(offset) / 60;
    return text
        + QString::asprintf("%c%02d:%02d", offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
}

bool parseTime(const QString &text, QDateTime &out)
{
    out = QDateTime::fromString(text, Qt::ISODate);
    return out.isValid();
}

bool parseInt(const QString &text, int low, int high, int &out)
{
    bool ok = false;
    out = text.toInt(&ok);
    return ok && out >= low && out <= high;
}

bool parseEnding(const QString &text, RunEnding &out)
{
    for (RunEnding e : { RunEnding::Finished, RunEnding::Stopped, RunEnding::Closed,
             RunEnding::Left, RunEnding::Interrupted }) {
        if (text == endingText(e)) {
            out = e;
            return true;
        }
    }
    return false;
}

} // namespace

QString answersText(const QList<JournalAnswer> &answers)
{
    QString text;
    for (const JournalAnswer &a : answers) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += QString::number(a.question) + QLatin1Char(':') + QString::number(a.answer)
            + QLatin1Char(':') + QString::number(a.seconds);
    }
    return text;
}

bool parseAnswers(const QString &text, QList<JournalAnswer> &out)
{
    out.clear();
    const QStringList items = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &item : items) {
        const QStringList parts = item.split(QLatin1Char(':'));
        JournalAnswer a;
        // A question is asked once in a run, so a run has at most fifty.
        if (parts.size() != 3 || !parseInt(parts[0], 1, 50, a.question)
            || !parseInt(parts[1], 0, 5, a.answer)
            || !parseInt(parts[2], 0, std::numeric_limits<int>::max(), a.seconds)
            || out.size() >= 50)
            return false;
        out.append(a);
    }
    return true;
}

QByteArray fileStart()
{
    QString header;
    for (size_t i = 0; i < HeaderNames.size(); ++i) {
        if (i > 0)
            header += QLatin1Char(';');
        header += QString::fromUtf16(HeaderNames[i]);
    }
    return QByteArrayLiteral("\xEF\xBB\xBF") + header.toUtf8() + QByteArrayLiteral("\r\n");
}

QByteArray line(const JournalRecord &r)
{
    QStringList wrong;
    for (int q : r.wrongQuestions)
        wrong.append(QString::number(q));
    const std::array<QString, FieldCount> fields
        = { timeText(r.started), timeText(r.ended), r.computer, r.login, r.student, r.className,
              r.testTitle, r.testFile, r.sha256, QString::number(r.asked), QString::number(r.right),
              QString::number(r.grade), wrong.join(QLatin1Char(' ')), endingText(r.ending),
              r.passwordLocked ? Yes : No, answersText(r.answers), QString::number(r.leaves),
              QString::number(r.secondsAway), QString::number(r.resumes) };
    // A record read from a line of an older form is written again as it was read.
    const size_t count = !r.answersKnown ? size_t(OldFieldCount)
        : !r.leavesKnown                 ? size_t(AnswersFieldCount)
                                         : fields.size();
    QString text;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0)
            text += QLatin1Char(';');
        appendField(text, fields[i]);
    }
    return text.toUtf8() + QByteArrayLiteral("\r\n");
}

bool splitFields(QStringView text, QStringList &fields)
{
    fields.clear();
    QString field;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (true) {
        field.clear();
        if (i < n && text[i] == QLatin1Char('"')) {
            ++i;
            while (true) {
                if (i >= n)
                    return false; // unclosed quote
                if (text[i] == QLatin1Char('"')) {
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
            // Anything between the closing quote and the next ';' is kept as written.
            while (i < n && text[i] != QLatin1Char(';'))
                field += text[i++];
        } else {
            const qsizetype end = text.indexOf(QLatin1Char(';'), i);
            const qsizetype stop = end < 0 ? n : end;
            field = text.mid(i, stop - i).toString();
            i = stop;
        }
        fields.append(field);
        if (i >= n)
            return true;
        ++i; // the ';'
    }
}

Parsed parseLine(QByteArrayView bytes, JournalRecord &out)
{
    Parsed result;
    if (bytes.size() > MaxLineBytes) {
        result.reason = QStringLiteral("строка длиннее %1 байт").arg(MaxLineBytes);
        return result;
    }
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    if (decoder.hasError()) {
        result.reason = QStringLiteral("не в кодировке UTF-8");
        return result;
    }
    QStringList f;
    if (!splitFields(text, f)) {
        result.reason = QStringLiteral("не закрыта кавычка");
        return result;
    }
    if (!f.isEmpty() && f[0] == QString::fromUtf16(HeaderNames[0])) {
        result.status = LineStatus::Header;
        return result;
    }
    if (f.size() < OldFieldCount) {
        result.reason = QStringLiteral("полей %1, а нужно %2").arg(f.size()).arg(OldFieldCount);
        return result;
    }
    JournalRecord r;
    auto bad = [&result](const char16_t *what) {
        result.reason = QString::fromUtf16(what);
        return result;
    };
    if (!parseTime(f[0], r.started))
        return bad(u"неверное время начала");
    if (!parseTime(f[1], r.ended))
        return bad(u"неверное время конца");
    r.computer = f[2];
    r.login = f[3];
    r.student = f[4];
    r.className = normalClassName(f[5]);
    r.testTitle = f[6];
    r.testFile = f[7];
    r.sha256 = f[8];
    if (!parseInt(f[9], 0, 50, r.asked) || !parseInt(f[10], 0, r.asked, r.right))
        return bad(u"неверное число вопросов или верных ответов");
    if (!parseInt(f[11], 2, 5, r.grade))
        return bad(u"неверная оценка");
    const QStringList wrong = f[12].split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &w : wrong) {
        int q = 0;
        if (!parseInt(w, 1, 50, q))
            return bad(u"неверный номер вопроса");
        r.wrongQuestions.append(q);
    }
    if (!parseEnding(f[13], r.ending))
        return bad(u"неизвестный способ завершения");
    if (f[14] != Yes && f[14] != No)
        return bad(u"неверное значение поля «Пароль»");
    r.passwordLocked = f[14] == Yes;
    if (f.size() > AnswersFieldCount && f.size() < FieldCount) {
        result.reason = QStringLiteral("полей %1, а нужно %2").arg(f.size()).arg(FieldCount);
        return result;
    }
    r.answersKnown = f.size() >= AnswersFieldCount;
    if (r.answersKnown && !parseAnswers(f[15], r.answers))
        return bad(u"неверное поле «Ответы»");
    r.leavesKnown = f.size() >= FieldCount;
    const int most = std::numeric_limits<int>::max();
    if (r.leavesKnown
        && (!parseInt(f[16], 0, most, r.leaves) || !parseInt(f[17], 0, most, r.secondsAway)
            || !parseInt(f[18], 0, most, r.resumes)))
        return bad(u"неверное число уходов, секунд вне теста или продолжений");
    out = std::move(r);
    result.status = LineStatus::Record;
    return result;
}

} // namespace JournalCsv
