#include "formats/GiftFormat.h"

#include "formats/HtmlText.h"
#include "formats/PictureSource.h"

#include <QRegularExpression>
#include <QVarLengthArray>

#include <algorithm>

namespace {

bool isSpecial(QChar c)
{
    // The backslash belongs here too, or one in the text would be read back as the start of an
    // escape.
    return c == u'~' || c == u'=' || c == u'#' || c == u'{' || c == u'}' || c == u':' || c == u'\\';
}

// The first unescaped occurrence of c at or after from, or -1.
qsizetype findUnescaped(QStringView s, QChar c, qsizetype from = 0)
{
    // A backslash hides the character after it: in "a\}b}" the search for "}" gives 4, not 2.
    for (qsizetype i = from; i < s.size(); ++i) {
        if (s.at(i) == u'\\')
            ++i;
        else if (s.at(i) == c)
            return i;
    }
    return -1;
}

// The first c at or after from, or -1: a plain scan, which Qt 6.4 does not make of a search for
// one character in a view.
qsizetype findChar(QStringView s, QChar c, qsizetype from = 0)
{
    const auto at = std::find(s.begin() + qMin(from, s.size()), s.end(), c);
    return at == s.end() ? -1 : at - s.begin();
}

// The first occurrence of the text of Latin-1 needle at or after from, or -1, found by its
// first character.
qsizetype findText(QStringView s, QLatin1String needle, qsizetype from = 0)
{
    for (qsizetype at = findChar(s, QLatin1Char(needle.front()), from); at >= 0;
         at = findChar(s, QLatin1Char(needle.front()), at + 1)) {
        if (s.mid(at).startsWith(needle))
            return at;
    }
    return -1;
}

// Escapes removed; an escaped "n" is a line break. The text between escapes is taken in runs.
QString unescaped(QStringView s)
{
    qsizetype escape = findChar(s, u'\\');
    if (escape < 0)
        return s.toString();
    QString out;
    out.reserve(s.size());
    qsizetype from = 0;
    while (escape >= 0 && escape + 1 < s.size()) {
        out.append(s.mid(from, escape - from));
        const QChar next = s.at(escape + 1);
        out.append(next == u'n' ? QChar(u'\n') : next);
        from = escape + 2;
        escape = findChar(s, u'\\', from);
    }
    out.append(s.mid(from));
    return out;
}

enum class TextFormat { Html, Plain };

// A text of the question or an answer as plain text; images collected in images.
QString plainText(QStringView raw, TextFormat format, QStringList *images = nullptr)
{
    // Plain text is not searched for images, so the list is left untouched.
    if (format == TextFormat::Plain)
        return unescaped(raw).trimmed();
    // In GIFT a line break in the text is one.
    QString html = unescaped(raw);
    // Done after unescaping, so that both real line breaks and those written as "\n" become tags;
    // HTML would treat a bare line break as white space.
    html.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    HtmlText::Plain plain = HtmlText::toPlain(html);
    if (images)
        *images = plain.images;
    return plain.text;
}

// A block's lines joined by "\n": a view of the file's own text where they stand so in it, else
// a copy of them.
struct Block
{
    QStringView text;
    QString copied;
    int line = 0;
};

// The blocks of a file one by one: runs of lines between blank lines, comment lines left out.
class Blocks
{
public:
    explicit Blocks(const QString &text)
        : m_lines(text)
    { }

    bool next(Block &out)
    {
        out.text = QStringView();
        out.copied.clear();
        bool copy = false;
        QStringView line;
        while (m_lines.next(line)) {
            const QStringView trimmed = line.trimmed();
            if (trimmed.startsWith(QLatin1String("//")))
                continue;
            if (trimmed.isEmpty()) {
                if (out.text.isEmpty())
                    continue;
                return true;
            }
            if (out.text.isEmpty()) {
                out.line = m_lines.number();
                out.text = line;
                continue;
            }
            const QChar *end = out.text.data() + out.text.size();
            if (!copy && line.data() == end + 1 && *end == u'\n') {
                out.text = QStringView(out.text.data(), line.data() + line.size());
                continue;
            }
            if (!copy)
                out.copied = out.text.toString();
            copy = true;
            out.copied += QLatin1Char('\n') + line;
            out.text = out.copied;
        }
        return !out.text.isEmpty();
    }

private:
    TextLines m_lines;
};

QString lastCategoryLevel(const QString &path)
{
    const QStringList levels = QuizCategory::levelsOf(path);
    QString last = levels.isEmpty() ? QString() : levels.last();
    if (last.startsWith(u'$') && last.endsWith(u'$'))
        return QString();
    return last;
}

class Reader
{
public:
    explicit Reader(const QString &pictureFolder)
        : m_pictures(pictureFolder)
    { }

    void block(const Block &b, Quiz &quiz)
    {
        QStringView text = b.text;
        if (text.trimmed().startsWith(QLatin1String("$CATEGORY:"), Qt::CaseInsensitive)) {
            const QStringView trimmed = text.trimmed();
            const qsizetype end = trimmed.indexOf(QLatin1Char('\n'));
            quiz.category = lastCategoryLevel(trimmed.mid(10, end < 0 ? -1 : end - 10).toString());
            m_anyGift = true;
            if (end < 0)
                return;
            text = trimmed.mid(end + 1);
        }
        QuizQuestion q;
        q.line = b.line;
        QStringView rest = text.trimmed();
        if (rest.startsWith(QLatin1String("::"))) {
            const qsizetype end = findText(rest, QLatin1String("::"), 2);
            if (end > 0) {
                q.name = unescaped(rest.mid(2, end - 2)).trimmed();
                rest = rest.mid(end + 2).trimmed();
                m_anyGift = true;
            }
        }
        TextFormat format = TextFormat::Html;
        if (rest.startsWith(u'[')) {
            for (const char *tag : { "[html]", "[moodle]", "[plain]", "[markdown]" }) {
                const QLatin1String t(tag);
                if (rest.startsWith(t)) {
                    format = t == QLatin1String("[plain]") || t == QLatin1String("[markdown]")
                        ? TextFormat::Plain
                        : TextFormat::Html;
                    rest = rest.mid(t.size());
                    break;
                }
            }
        }
        const qsizetype open = findUnescaped(rest, u'{');
        const qsizetype close = open < 0 ? -1 : findUnescaped(rest, u'}', open + 1);
        if (open < 0 || close < 0) {
            q.kind = QuizQuestion::Kind::Other;
            q.kindName = open < 0 ? QStringLiteral("описание") : QStringLiteral("без «}»");
            q.text = plainText(rest, format);
            quiz.questions.append(std::move(q));
            return;
        }
        m_anyGift = true;
        QStringList images;
        const QStringView before = rest.left(open);
        const QStringView after = rest.mid(close + 1).trimmed();
        q.text = after.isEmpty()
            ? plainText(before, format, &images)
            : plainText(QString(before + QStringLiteral(" _____ ") + after), format, &images);
        answers(rest.mid(open + 1, close - open - 1), format, q);
        pictures(images, q);
        quiz.questions.append(std::move(q));
    }

    bool anyGift() const { return m_anyGift; }

private:
    void answers(QStringView body, TextFormat format, QuizQuestion &q)
    {
        const QStringView trimmed = body.trimmed();
        static const QRegularExpression trueFalse(QStringLiteral("^(T|F|TRUE|FALSE)\\s*(#.*)?$"),
            QRegularExpression::DotMatchesEverythingOption);
        if (trimmed.isEmpty()) {
            q.kind = QuizQuestion::Kind::Other;
            q.kindName = QStringLiteral("эссе");
            return;
        }
        if (trimmed.startsWith(u'#')) {
            q.kind = QuizQuestion::Kind::Other;
            q.kindName = QStringLiteral("числовой ответ");
            return;
        }
        if ((trimmed.startsWith(u'T') || trimmed.startsWith(u'F'))
            && trueFalse.match(trimmed).hasMatch()) {
            q.kind = QuizQuestion::Kind::Other;
            q.kindName = QStringLiteral("верно/неверно");
            return;
        }
        QStringView all = trimmed;
        // General feedback: "####" at the end of the answers.
        const qsizetype general = findText(all, QLatin1String("####"));
        if (general >= 0 && (general == 0 || all.at(general - 1) != u'\\')) {
            q.generalFeedback = !all.mid(general + 4).trimmed().isEmpty();
            all = all.left(general);
        }
        // Items begin at each unescaped = or ~.
        QVarLengthArray<qsizetype, 16> starts;
        for (qsizetype i = 0; i < all.size(); ++i) {
            if (all.at(i) == u'\\')
                ++i;
            else if (all.at(i) == u'=' || all.at(i) == u'~')
                starts.append(i);
        }
        bool anyWrong = false;
        q.answers.reserve(starts.size());
        for (int k = 0; k < starts.size(); ++k) {
            const qsizetype from = starts.at(k);
            const qsizetype to = k + 1 < starts.size() ? starts.at(k + 1) : all.size();
            QStringView item = all.mid(from + 1, to - from - 1).trimmed();
            QuizAnswer a;
            a.fraction = all.at(from) == u'=' ? 100 : 0;
            anyWrong = anyWrong || all.at(from) == u'~';
            static const QRegularExpression weight(QStringLiteral("^%(-?[0-9]+(\\.[0-9]+)?)%"));
            if (item.startsWith(u'%')) {
                const QRegularExpressionMatch w = weight.match(item);
                if (w.hasMatch()) {
                    a.fraction = w.captured(1).toDouble();
                    item = item.mid(w.capturedLength());
                }
            }
            const qsizetype hash = findUnescaped(item, u'#');
            if (hash >= 0) {
                q.feedback = q.feedback || !item.mid(hash + 1).trimmed().isEmpty();
                item = item.left(hash);
            }
            if (findChar(item, u'-') >= 0 && findUnescaped(item, u'-') >= 0
                && item.contains(QLatin1String("->"))) {
                q.kind = QuizQuestion::Kind::Other;
                q.kindName = QStringLiteral("на соответствие");
                return;
            }
            a.text = plainText(item, format);
            q.answers.append(std::move(a));
        }
        if (q.answers.isEmpty() || !anyWrong) {
            q.kind = QuizQuestion::Kind::Other;
            q.kindName = QStringLiteral("короткий ответ");
        }
    }

    void pictures(const QStringList &images, QuizQuestion &q)
    {
        for (const QString &src : images) {
            QByteArray bytes;
            QString why;
            // An address, or Moodle's own reference, names no file beside the input.
            const bool file
                = !src.contains(QLatin1String("://")) && !src.startsWith(QLatin1String("@@"));
            switch (file ? m_pictures.read(src, bytes, why) : PictureSource::Outcome::Missing) {
            case PictureSource::Outcome::Read:
                q.pictures.append({ src, bytes });
                break;
            case PictureSource::Outcome::Missing:
                q.missingPictures.append(src);
                break;
            case PictureSource::Outcome::Refused:
                q.refusedPictures.append({ src, why });
                break;
            }
        }
    }

    PictureSource m_pictures;
    bool m_anyGift = false;
};

} // namespace

namespace GiftFormat {

Quiz read(const QString &text, const QString &pictureFolder, FormatNotes &notes)
{
    Quiz quiz;
    Reader reader(pictureFolder);
    Blocks blocks(text);
    Block b;
    bool any = false;
    while (blocks.next(b)) {
        any = true;
        if (quiz.questions.size() == QuizNotes::MaxQuestionsRead) {
            notes.append(QuizNotes::tooManyQuestions(b.line));
            break;
        }
        reader.block(b, quiz);
    }
    if (!any) {
        notes.append(QuizNotes::error(QStringLiteral("empty-input"), QStringLiteral("файл пуст")));
    } else if (!reader.anyGift()) {
        notes.append(QuizNotes::error(QStringLiteral("not-gift"),
            QStringLiteral("в файле нет ни одного вопроса в формате GIFT (текст вопроса и "
                           "ответы в фигурных скобках: {=верный ~неверный})")));
        quiz.questions.clear();
    }
    return quiz;
}

// Carriage returns are dropped, so a "\r\n" becomes one "\n" escape; "a=b" becomes "a\=b".
QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        if (c == u'\r')
            continue;
        if (c == u'\n') {
            out += QLatin1String("\\n");
            continue;
        }
        if (isSpecial(c))
            out += u'\\';
        out += c;
    }
    return out;
}

QString write(const Quiz &quiz, const QString &title, const QString &pictureFolder)
{
    QString out;
    out += QStringLiteral("$CATEGORY: ") + QuizCategory::pathOf(title) + QStringLiteral("\n\n");
    int n = 0;
    for (const QuizQuestion &q : quiz.questions) {
        ++n;
        QString html = HtmlText::fromPlain(q.text);
        for (const QuizPicture &p : q.pictures) {
            html += QStringLiteral("<br><img src=\"")
                + HtmlText::fromPlain(QString(pictureFolder + QLatin1Char('/') + p.name))
                + QStringLiteral("\" alt=\"\">");
        }
        out += QStringLiteral("::") + escaped(QStringLiteral("%1 %2").arg(title).arg(n))
            + QStringLiteral("::[html]") + escaped(html) + QStringLiteral(" {\n");
        for (const QuizAnswer &a : q.answers) {
            out += (a.fraction >= 100 ? QStringLiteral("\t=") : QStringLiteral("\t~"))
                + escaped(HtmlText::fromPlain(a.text)) + QLatin1Char('\n');
        }
        out += QStringLiteral("}\n\n");
    }
    return out;
}

} // namespace GiftFormat
