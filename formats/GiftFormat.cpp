#include "formats/GiftFormat.h"

#include "formats/HtmlText.h"
#include "formats/PictureSource.h"

#include <QRegularExpression>

namespace {

bool isSpecial(QChar c)
{
    return c == u'~' || c == u'=' || c == u'#' || c == u'{' || c == u'}' || c == u':' || c == u'\\';
}

// The first unescaped occurrence of c at or after from, or -1.
qsizetype findUnescaped(QStringView s, QChar c, qsizetype from = 0)
{
    for (qsizetype i = from; i < s.size(); ++i) {
        if (s.at(i) == u'\\')
            ++i;
        else if (s.at(i) == c)
            return i;
    }
    return -1;
}

// Escapes removed; an escaped "n" is a line break.
QString unescaped(QStringView s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i) == u'\\' && i + 1 < s.size()) {
            const QChar next = s.at(++i);
            out += next == u'n' ? QChar(u'\n') : next;
        } else {
            out += s.at(i);
        }
    }
    return out;
}

enum class TextFormat { Html, Plain };

// A text of the question or an answer as plain text; images collected in images.
QString plainText(QStringView raw, TextFormat format, QStringList *images = nullptr)
{
    if (format == TextFormat::Plain)
        return unescaped(raw).trimmed();
    // In GIFT a line break in the text is one.
    QString html = unescaped(raw);
    html.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    HtmlText::Plain plain = HtmlText::toPlain(html);
    if (images)
        *images = plain.images;
    return plain.text;
}

struct Block
{
    QString text;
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
        Block current;
        QStringView line;
        while (m_lines.next(line)) {
            const QStringView trimmed = line.trimmed();
            if (trimmed.startsWith(QLatin1String("//")))
                continue;
            if (trimmed.isEmpty()) {
                if (current.text.isEmpty())
                    continue;
                out = current;
                return true;
            }
            if (current.text.isEmpty())
                current.line = m_lines.number();
            else
                current.text += QLatin1Char('\n');
            current.text += line;
        }
        if (current.text.isEmpty())
            return false;
        out = current;
        return true;
    }

private:
    TextLines m_lines;
};

QString lastCategoryLevel(const QString &path)
{
    // "//" is a slash inside a level's name.
    QString marked = path.trimmed();
    marked.replace(QLatin1String("//"), QChar(0xE000));
    const QStringList levels = marked.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString last = levels.isEmpty() ? QString() : levels.last().trimmed();
    if (last.startsWith(u'$') && last.endsWith(u'$'))
        last.clear();
    return last.replace(QChar(0xE000), QLatin1Char('/'));
}

class Reader
{
public:
    explicit Reader(const QString &pictureFolder)
        : m_pictures(pictureFolder)
    { }

    void block(const Block &b, Quiz &quiz)
    {
        QString text = b.text;
        if (text.trimmed().startsWith(QLatin1String("$CATEGORY:"), Qt::CaseInsensitive)) {
            const QString trimmed = text.trimmed();
            const qsizetype end = trimmed.indexOf(QLatin1Char('\n'));
            quiz.category = lastCategoryLevel(trimmed.mid(10, end < 0 ? -1 : end - 10));
            m_anyGift = true;
            if (end < 0)
                return;
            text = trimmed.mid(end + 1);
        }
        QuizQuestion q;
        q.line = b.line;
        QStringView rest(text);
        rest = rest.trimmed();
        if (rest.startsWith(QLatin1String("::"))) {
            const qsizetype end = rest.indexOf(QLatin1String("::"), 2);
            if (end > 0) {
                q.name = unescaped(rest.mid(2, end - 2)).trimmed();
                rest = rest.mid(end + 2).trimmed();
                m_anyGift = true;
            }
        }
        TextFormat format = TextFormat::Html;
        static const QRegularExpression formatTag(
            QStringLiteral("^\\[(html|moodle|plain|markdown)\\]"));
        const QRegularExpressionMatch m = formatTag.match(rest);
        if (m.hasMatch()) {
            const QString f = m.captured(1);
            format = f == QLatin1String("plain") || f == QLatin1String("markdown")
                ? TextFormat::Plain
                : TextFormat::Html;
            rest = rest.mid(m.capturedLength());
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
        QString before = rest.left(open).toString();
        const QString after = rest.mid(close + 1).toString().trimmed();
        if (!after.isEmpty())
            before += QStringLiteral(" _____ ") + after;
        q.text = plainText(before, format, &images);
        answers(rest.mid(open + 1, close - open - 1), format, q);
        pictures(images, q);
        quiz.questions.append(std::move(q));
    }

    bool anyGift() const { return m_anyGift; }

private:
    void answers(QStringView body, TextFormat format, QuizQuestion &q)
    {
        const QString trimmed = body.trimmed().toString();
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
        if (trueFalse.match(trimmed).hasMatch()) {
            q.kind = QuizQuestion::Kind::Other;
            q.kindName = QStringLiteral("верно/неверно");
            return;
        }
        QStringView all(trimmed);
        // General feedback: "####" at the end of the answers.
        const qsizetype general = all.indexOf(QLatin1String("####"));
        if (general >= 0 && (general == 0 || all.at(general - 1) != u'\\')) {
            q.generalFeedback = !all.mid(general + 4).trimmed().isEmpty();
            all = all.left(general);
        }
        // Items begin at each unescaped = or ~.
        QList<qsizetype> starts;
        for (qsizetype i = 0; i < all.size(); ++i) {
            if (all.at(i) == u'\\')
                ++i;
            else if (all.at(i) == u'=' || all.at(i) == u'~')
                starts.append(i);
        }
        bool anyWrong = false;
        for (int k = 0; k < starts.size(); ++k) {
            const qsizetype from = starts.at(k);
            const qsizetype to = k + 1 < starts.size() ? starts.at(k + 1) : all.size();
            QStringView item = all.mid(from + 1, to - from - 1).trimmed();
            QuizAnswer a;
            a.fraction = all.at(from) == u'=' ? 100 : 0;
            anyWrong = anyWrong || all.at(from) == u'~';
            static const QRegularExpression weight(QStringLiteral("^%(-?[0-9]+(\\.[0-9]+)?)%"));
            const QRegularExpressionMatch w = weight.match(item);
            if (w.hasMatch()) {
                a.fraction = w.captured(1).toDouble();
                item = item.mid(w.capturedLength());
            }
            const qsizetype hash = findUnescaped(item, u'#');
            if (hash >= 0) {
                q.feedback = q.feedback || !item.mid(hash + 1).trimmed().isEmpty();
                item = item.left(hash);
            }
            if (findUnescaped(item, u'-') >= 0 && item.contains(QLatin1String("->"))) {
                q.kind = QuizQuestion::Kind::Other;
                q.kindName = QStringLiteral("на соответствие");
                return;
            }
            a.text = plainText(item, format);
            q.answers.append(a);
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
    QString category = title;
    category.replace(QLatin1Char('/'), QLatin1String("//"));
    out += QStringLiteral("$CATEGORY: $course$/top/") + category + QStringLiteral("\n\n");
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
