#include "formats/MoodleXmlFormat.h"

#include "formats/HtmlText.h"

#include <QHash>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// One element as it stands in the file: text is still markup when html is set, until toPlain()
// converts it, while files already holds decoded bytes.
struct Text
{
    QString text;
    bool html = true;
    QHash<QString, QByteArray> files; // embedded files by name
};

class Reader
{
public:
    Reader(const QByteArray &xml, FormatNotes &notes)
        : m_xml(xml)
        , m_notes(notes)
    { }

    Quiz read()
    {
        Quiz quiz;
        if (!m_xml.readNextStartElement()) {
            fail(m_xml.hasError() ? m_xml.errorString() : QString());
            return quiz;
        }
        if (m_xml.name() != QLatin1String("quiz")) {
            m_notes.append(QuizNotes::error(QStringLiteral("not-moodle-xml"),
                QStringLiteral("файл не в формате Moodle XML: корневой элемент «%1», а не «quiz»")
                    .arg(m_xml.name().toString()),
                int(m_xml.lineNumber())));
            return quiz;
        }
        int questions = 0;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != QLatin1String("question")) {
                skip();
            } else if (++questions > QuizNotes::MaxQuestionsRead) {
                m_notes.append(QuizNotes::tooManyQuestions(int(m_xml.lineNumber())));
                break;
            } else {
                question(quiz);
            }
        }
        if (m_tooDeep) {
            m_notes.append(QuizNotes::error(QStringLiteral("xml-too-deep"),
                QStringLiteral("элементы XML вложены друг в друга глубже %1 уровней: так "
                               "вопросы Moodle не пишутся, файл не читается")
                    .arg(MaxDepth),
                int(m_xml.lineNumber())));
            quiz.questions.clear();
        } else if (m_xml.hasError()) {
            fail(m_xml.errorString());
            quiz.questions.clear();
        }
        return quiz;
    }

private:
    // Deeper than any Moodle export nests (about six levels), shallow enough that the reader's
    // stack of open elements stays small: a file of nothing but nested elements cost it
    // gigabytes.
    static constexpr int MaxDepth = 256;

    // Skips the element just begun, as QXmlStreamReader::skipCurrentElement() does, but stops
    // with an error once the elements inside it nest deeper than MaxDepth.
    void skip()
    {
        int depth = 1;
        while (depth > 0 && !m_xml.atEnd()) {
            const QXmlStreamReader::TokenType token = m_xml.readNext();
            if (token == QXmlStreamReader::EndElement) {
                --depth;
            } else if (token == QXmlStreamReader::StartElement && ++depth > MaxDepth) {
                m_tooDeep = true;
                m_xml.raiseError(QStringLiteral("слишком глубокая вложенность"));
            }
        }
    }

    void fail(const QString &why)
    {
        m_notes.append(QuizNotes::error(QStringLiteral("not-moodle-xml"),
            QStringLiteral("файл не читается как XML: %1").arg(why), int(m_xml.lineNumber())));
    }

    void question(Quiz &quiz)
    {
        QuizQuestion q;
        q.line = int(m_xml.lineNumber());
        const QString type = m_xml.attributes().value(QLatin1String("type")).toString();
        const bool multichoice = type == QLatin1String("multichoice");
        q.kind = multichoice ? QuizQuestion::Kind::MultipleChoice : QuizQuestion::Kind::Other;
        q.kindName = type;
        Text questionText;
        QString imageName;
        QByteArray imageBytes;
        while (m_xml.readNextStartElement()) {
            const QStringView name = m_xml.name();
            if (type == QLatin1String("category") && name == QLatin1String("category")) {
                quiz.category = lastLevel(textOf().text);
            } else if (name == QLatin1String("name")) {
                q.name = textOf().text;
            } else if (name == QLatin1String("questiontext")) {
                questionText = textOf();
            } else if (!multichoice) {
                skip();
            } else if (name == QLatin1String("answer")) {
                answer(q);
            } else if (name == QLatin1String("generalfeedback")) {
                // textOf() first: it reads the element, whatever was seen before.
                q.generalFeedback = !plain(textOf()).isEmpty() || q.generalFeedback;
            } else if (name.endsWith(QLatin1String("feedback"))) {
                q.feedback = !plain(textOf()).isEmpty() || q.feedback;
            } else if (name == QLatin1String("tags")) {
                q.tags = true;
                skip();
            } else if (name == QLatin1String("image")) {
                imageName = m_xml.readElementText().trimmed();
            } else if (name == QLatin1String("image_base64")) {
                imageBytes = QByteArray::fromBase64(m_xml.readElementText().toLatin1());
            } else {
                skip();
            }
        }
        if (type == QLatin1String("category"))
            return;
        const HtmlText::Plain plain = toPlain(questionText);
        q.text = plain.text;
        for (const QString &src : plain.images) {
            const QString name = pluginFileName(src);
            const auto found = questionText.files.constFind(name);
            if (!name.isEmpty() && found != questionText.files.constEnd())
                q.pictures.append({ name, *found });
            else
                q.missingPictures.append(src);
        }
        if (imageBytes.isEmpty() && !imageName.isEmpty()) {
            q.missingPictures.append(imageName); // a file of the course, not in the export
        } else if (!imageBytes.isEmpty()) {
            const qsizetype slash = imageName.lastIndexOf(QLatin1Char('/'));
            q.pictures.append({ imageName.mid(slash + 1), imageBytes });
        }
        quiz.questions.append(std::move(q));
    }

    void answer(QuizQuestion &q)
    {
        QuizAnswer a;
        a.fraction = m_xml.attributes().value(QLatin1String("fraction")).toDouble();
        const bool html = isHtml(m_xml.attributes().value(QLatin1String("format")));
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("text")) {
                Text t;
                t.text = m_xml.readElementText();
                t.html = html;
                a.text = plain(t);
            } else if (m_xml.name() == QLatin1String("feedback")) {
                q.feedback = !plain(textOf()).isEmpty() || q.feedback;
            } else {
                skip();
            }
        }
        q.answers.append(std::move(a));
    }

    static bool isHtml(QStringView format)
    {
        // A missing format counts as HTML. With any other value, such as "markdown", toPlain()
        // only trims the text.
        return format.isEmpty() || format == QLatin1String("html")
            || format == QLatin1String("moodle_auto_format");
    }

    // The content of an element with <text> and perhaps <file> children.
    Text textOf()
    {
        Text t;
        t.html = isHtml(m_xml.attributes().value(QLatin1String("format")));
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("text")) {
                t.text = m_xml.readElementText();
            } else if (m_xml.name() == QLatin1String("file")) {
                const QString name = m_xml.attributes().value(QLatin1String("name")).toString();
                t.files.insert(name, QByteArray::fromBase64(m_xml.readElementText().toLatin1()));
            } else {
                skip();
            }
        }
        return t;
    }

    static HtmlText::Plain toPlain(const Text &t)
    {
        if (t.html)
            return HtmlText::toPlain(t.text);
        HtmlText::Plain p;
        p.text = t.text.trimmed();
        return p;
    }
    static QString plain(const Text &t) { return toPlain(t).text; }

    static QString pluginFileName(const QString &src)
    {
        static const QLatin1String prefix("@@PLUGINFILE@@/");
        if (!src.startsWith(prefix))
            return QString();
        return QUrl::fromPercentEncoding(src.mid(prefix.size()).toUtf8());
    }

    static QString lastLevel(const QString &path)
    {
        const QStringList levels = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        // Goes from the deepest level upwards, skipping "top" and markers in dollar signs:
        // "$course$/top/Optics" gives "Optics", "$course$/top/" an empty string.
        for (qsizetype i = levels.size() - 1; i >= 0; --i) {
            const QString level = levels.at(i).trimmed();
            if (!level.isEmpty() && !(level.startsWith(u'$') && level.endsWith(u'$'))
                && level != QLatin1String("top"))
                return level;
        }
        return QString();
    }

    QXmlStreamReader m_xml;
    FormatNotes &m_notes;
    bool m_tooDeep = false;
};

// An empty format leaves the attribute out, as write() needs for the category and the name.
void textElement(QXmlStreamWriter &w, const QString &element, const QString &text,
    const QString &format = QString())
{
    w.writeStartElement(element);
    if (!format.isEmpty())
        w.writeAttribute(QStringLiteral("format"), format);
    w.writeTextElement(QStringLiteral("text"), text);
    w.writeEndElement();
}

} // namespace

namespace MoodleXmlFormat {

Quiz read(const QByteArray &xml, FormatNotes &notes)
{
    // Blank input gets a note of its own, before the parser could report it as unreadable XML.
    if (xml.trimmed().isEmpty()) {
        notes.append(QuizNotes::error(QStringLiteral("empty-input"), QStringLiteral("файл пуст")));
        return Quiz();
    }
    Reader reader(xml, notes);
    return reader.read();
}

QByteArray write(const Quiz &quiz, const QString &title)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("quiz"));
    w.writeStartElement(QStringLiteral("question"));
    w.writeAttribute(QStringLiteral("type"), QStringLiteral("category"));
    // For a title such as "Optics", lastLevel() finds the title again in this path.
    textElement(w, QStringLiteral("category"), QStringLiteral("$course$/top/") + title);
    w.writeEndElement();
    int n = 0;
    for (const QuizQuestion &q : quiz.questions) {
        ++n;
        w.writeStartElement(QStringLiteral("question"));
        w.writeAttribute(QStringLiteral("type"), QStringLiteral("multichoice"));
        // Names are counted from 1; q.name is not written.
        textElement(w, QStringLiteral("name"), QStringLiteral("%1 %2").arg(title).arg(n));
        // Read back, the paragraph tags become breaks at the ends of the text, which
        // HtmlText::toPlain removes, so they add no empty lines.
        QString html = QStringLiteral("<p>") + HtmlText::fromPlain(q.text) + QStringLiteral("</p>");
        for (const QuizPicture &p : q.pictures) {
            // Percent-encoding covers blanks, quotes and &, so the name needs no HTML escaping.
            // The file element below carries the name unencoded, and pluginFileName() leads from
            // one to the other.
            html += QStringLiteral("<p><img src=\"@@PLUGINFILE@@/")
                + QString::fromUtf8(QUrl::toPercentEncoding(p.name))
                + QStringLiteral("\" alt=\"\"></p>");
        }
        w.writeStartElement(QStringLiteral("questiontext"));
        w.writeAttribute(QStringLiteral("format"), QStringLiteral("html"));
        // The writer escapes the markup, so the element holds characters only, as textOf()
        // requires.
        w.writeTextElement(QStringLiteral("text"), html);
        for (const QuizPicture &p : q.pictures) {
            w.writeStartElement(QStringLiteral("file"));
            w.writeAttribute(QStringLiteral("name"), p.name);
            w.writeAttribute(QStringLiteral("path"), QStringLiteral("/"));
            w.writeAttribute(QStringLiteral("encoding"), QStringLiteral("base64"));
            w.writeCharacters(QString::fromLatin1(p.bytes.toBase64()));
            w.writeEndElement();
        }
        w.writeEndElement();
        // Empty feedback, here and in the answers, leaves the feedback flags unset when the file
        // is read back.
        textElement(w, QStringLiteral("generalfeedback"), QString(), QStringLiteral("html"));
        w.writeTextElement(QStringLiteral("defaultgrade"), QStringLiteral("1"));
        w.writeTextElement(QStringLiteral("penalty"), QStringLiteral("0.3333333"));
        w.writeTextElement(QStringLiteral("hidden"), QStringLiteral("0"));
        w.writeTextElement(QStringLiteral("single"), QStringLiteral("true"));
        w.writeTextElement(QStringLiteral("shuffleanswers"), QStringLiteral("true"));
        w.writeTextElement(QStringLiteral("answernumbering"), QStringLiteral("abc"));
        for (const QuizAnswer &a : q.answers) {
            w.writeStartElement(QStringLiteral("answer"));
            // A fraction of 50 is written as 0, one of 100 or more as 100.
            w.writeAttribute(QStringLiteral("fraction"),
                a.fraction >= 100 ? QStringLiteral("100") : QStringLiteral("0"));
            w.writeAttribute(QStringLiteral("format"), QStringLiteral("html"));
            w.writeTextElement(QStringLiteral("text"), HtmlText::fromPlain(a.text));
            textElement(w, QStringLiteral("feedback"), QString(), QStringLiteral("html"));
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

} // namespace MoodleXmlFormat
