/*
 * Turns HTML into plain text plus a list of picture sources, and plain text back into HTML.
 * toPlain scans the input once from left to right and hands words, characters and breaks to a
 * PlainBuilder, which alone decides what becomes of blanks. Markup that is cut short raises no
 * error: it is kept as text, or the rest of the input is dropped. fromPlain encodes character by
 * character and looks at the neighbours of a blank only.
 */
#include "formats/HtmlText.h"

#include <QHash>

namespace {

const QHash<QString, char16_t> &namedEntities()
{
    // Built on the first call and shared by later ones. Keys are case-sensitive and stand without
    // & and semicolon. A value is one UTF-16 unit, as entityAt makes a single QChar of it.
    static const QHash<QString, char16_t> table {
        { QStringLiteral("amp"), u'&' },
        { QStringLiteral("lt"), u'<' },
        { QStringLiteral("gt"), u'>' },
        { QStringLiteral("quot"), u'"' },
        { QStringLiteral("apos"), u'\'' },
        { QStringLiteral("nbsp"), u' ' },
        { QStringLiteral("ndash"), u'–' },
        { QStringLiteral("mdash"), u'—' },
        { QStringLiteral("laquo"), u'«' },
        { QStringLiteral("raquo"), u'»' },
        { QStringLiteral("lsquo"), u'‘' },
        { QStringLiteral("rsquo"), u'’' },
        { QStringLiteral("ldquo"), u'“' },
        { QStringLiteral("rdquo"), u'”' },
        { QStringLiteral("bdquo"), u'„' },
        { QStringLiteral("hellip"), u'…' },
        { QStringLiteral("deg"), u'°' },
        { QStringLiteral("plusmn"), u'±' },
        { QStringLiteral("middot"), u'·' },
        { QStringLiteral("bull"), u'•' },
        { QStringLiteral("copy"), u'©' },
        { QStringLiteral("reg"), u'®' },
        { QStringLiteral("trade"), u'™' },
        { QStringLiteral("sect"), u'§' },
        { QStringLiteral("times"), u'×' },
        { QStringLiteral("divide"), u'÷' },
        { QStringLiteral("minus"), u'−' },
        { QStringLiteral("le"), u'≤' },
        { QStringLiteral("ge"), u'≥' },
        { QStringLiteral("ne"), u'≠' },
        { QStringLiteral("asymp"), u'≈' },
        { QStringLiteral("infin"), u'∞' },
        { QStringLiteral("radic"), u'√' },
        { QStringLiteral("pi"), u'π' },
        { QStringLiteral("alpha"), u'α' },
        { QStringLiteral("beta"), u'β' },
        { QStringLiteral("sup1"), u'¹' },
        { QStringLiteral("sup2"), u'²' },
        { QStringLiteral("sup3"), u'³' },
        { QStringLiteral("frac12"), u'½' },
        { QStringLiteral("frac14"), u'¼' },
        { QStringLiteral("frac34"), u'¾' },
    };
    return table;
}

// The entity at text[at] ('&'): its character(s) in out and its length, or 0 when it is none.
qsizetype entityAt(QStringView text, qsizetype at, QString &out)
{
    const qsizetype semi = text.indexOf(u';', at + 1);
    // The semicolon may stand at most 12 places after the &, so a lone & does not pair up with a
    // distant one. In "&frac12;" the distance is 7.
    if (semi < 0 || semi - at > 12)
        return 0;
    const QStringView body = text.mid(at + 1, semi - at - 1);
    if (body.startsWith(u'#')) {
        bool ok = false;
        const bool hex = body.size() > 1 && (body.at(1) == u'x' || body.at(1) == u'X');
        const uint code = body.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
        // toUInt clears ok for an empty or malformed number. Zero, values above 0x10FFFF and the
        // surrogates 0xD800 to 0xDFFF are refused too, and the callers then keep the & as text.
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
            return 0;
        const char32_t c = code;
        // A code above 0xFFFF becomes two QChars, which is why out is a string. "&#x20AC;" is read
        // as 20AC in base 16 and has the length 8.
        out = QString::fromUcs4(&c, 1);
        return semi - at + 1;
    }
    const auto found = namedEntities().constFind(body.toString());
    if (found == namedEntities().constEnd())
        return 0;
    out = QChar(*found);
    return semi - at + 1;
}

QString decodeEntities(QStringView text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString decoded;
        const qsizetype n = text.at(i) == u'&' ? entityAt(text, i, decoded) : 0;
        if (n > 0) {
            // Decoded text is not scanned again, so "&amp;lt;" becomes "&lt;" and goes no further.
            out += decoded;
            i += n - 1;
        } else {
            out += text.at(i);
        }
    }
    return out;
}

// The value of attribute name in the inside of a tag ("img src='a.png' alt=x").
QString attribute(QStringView tag, QLatin1String name)
{
    qsizetype at = 0;
    while ((at = tag.indexOf(name, at, Qt::CaseInsensitive)) >= 0) {
        // A match counts only after a blank, so the src in "data-src" is passed over. at moves
        // behind the match before any continue, otherwise the loop would find the same place again
        // and never end.
        const bool startsWord = at > 0 && tag.at(at - 1).isSpace();
        qsizetype p = at + name.size();
        at = p;
        while (p < tag.size() && tag.at(p).isSpace())
            ++p;
        if (!startsWord || p >= tag.size() || tag.at(p) != u'=')
            continue;
        ++p;
        while (p < tag.size() && tag.at(p).isSpace())
            ++p;
        if (p >= tag.size())
            return QString();
        const QChar quote = tag.at(p);
        qsizetype end = -1;
        if (quote == u'"' || quote == u'\'') {
            // In "img src='a.png' alt=x" the quotes are at 8 and 14, so the value is the five
            // characters from 9 on. Without a closing quote end is -1 and the value runs to the
            // end of the tag.
            end = tag.indexOf(quote, p + 1);
            ++p;
        } else {
            end = p;
            while (end < tag.size() && !tag.at(end).isSpace() && tag.at(end) != u'/')
                ++end;
        }
        return decodeEntities(tag.mid(p, (end < 0 ? tag.size() : end) - p));
    }
    return QString();
}

bool isTag(QStringView name, QLatin1String tag)
{
    return name.compare(tag, Qt::CaseInsensitive) == 0;
}

bool isBreakTag(QStringView name)
{
    static const QLatin1String names[] = { QLatin1String("br"), QLatin1String("p"),
        QLatin1String("div"), QLatin1String("li"), QLatin1String("tr"), QLatin1String("h1"),
        QLatin1String("h2"), QLatin1String("h3"), QLatin1String("h4"), QLatin1String("h5"),
        QLatin1String("h6"), QLatin1String("ul"), QLatin1String("ol"), QLatin1String("table"),
        QLatin1String("pre"), QLatin1String("blockquote") };
    for (QLatin1String tag : names) {
        if (isTag(name, tag))
            return true;
    }
    return false;
}

// Collects characters, blanks collapsed into one, line breaks without blanks around them and
// never more than one in a row.
class PlainBuilder
{
public:
    explicit PlainBuilder(qsizetype capacity) { m_text.reserve(capacity); }
    // Characters that are neither blanks nor markup, in one piece.
    void run(QStringView chars)
    {
        if (m_blank)
            m_text += u' ';
        m_blank = false;
        m_text += chars;
    }
    void character(QChar c)
    {
        if (c.isSpace() && c != QChar(0xA0)) {
            // A blank is only remembered, and not even that at the start of the text or of a line.
            // U+00A0 is a space for isSpace() but is treated as a visible character.
            m_blank = !m_text.isEmpty() && !m_text.endsWith(u'\n');
            return;
        }
        if (m_blank)
            m_text += u' ';
        m_blank = false;
        m_text += c;
    }
    // Decoded entities: a no-break space stays, as a blank that is not collapsed.
    void text(const QString &s)
    {
        for (QChar c : s) {
            if (c == QChar(0xA0)) {
                // The x makes character() write a pending blank first and is then replaced, so "a
                // &#160;b" gets two blanks. A plain blank passed to character() would be
                // collapsed.
                character(QChar(u'x'));
                m_text.back() = u' ';
            } else {
                character(c);
            }
        }
    }
    void lineBreak(bool always)
    {
        m_blank = false;
        // With always, breaks add up, so two br tags leave an empty line. Without it, "</p><p>"
        // gives one break.
        if (always || (!m_text.isEmpty() && !m_text.endsWith(u'\n')))
            m_text += u'\n';
    }
    QString result() const
    {
        QString t = m_text;
        while (t.endsWith(u'\n'))
            t.chop(1);
        while (t.startsWith(u'\n'))
            t.remove(0, 1);
        return t;
    }

private:
    QString m_text;
    // A blank seen but not yet written. The next visible character writes it; a line break or the
    // end of the input discards it.
    bool m_blank = false;
};

} // namespace

namespace HtmlText {

Plain toPlain(QStringView html)
{
    Plain plain;
    PlainBuilder out(html.size());
    const qsizetype n = html.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = html.at(i);
        // Ordinary characters are taken in one run. i is left on the last character consumed,
        // because the loop adds one; the branches below keep to the same rule.
        if (c != u'&' && c != u'<' && !c.isSpace()) {
            qsizetype end = i + 1;
            while (
                end < n && html.at(end) != u'&' && html.at(end) != u'<' && !html.at(end).isSpace())
                ++end;
            out.run(html.mid(i, end - i));
            i = end - 1;
            continue;
        }
        if (c == u'&') {
            QString decoded;
            const qsizetype len = entityAt(html, i, decoded);
            if (len > 0) {
                out.text(decoded);
                i += len - 1;
                continue;
            }
        }
        // An & that starts no entity arrives here as well and is kept. A < opens a tag only before
        // a letter, / or !, so "3 < 5" stays text.
        const QChar next = i + 1 < n ? html.at(i + 1) : QChar();
        if (c != u'<' || !(next.isLetter() || next == u'/' || next == u'!')) {
            out.character(c);
            continue;
        }
        // Tested before the search for the closing >, since a comment may contain one. An unclosed
        // comment swallows the rest of the input.
        if (html.mid(i, 4) == QLatin1String("<!--")) {
            const qsizetype end = html.indexOf(QLatin1String("-->"), i + 4);
            i = end < 0 ? n : end + 2;
            continue;
        }
        const qsizetype close = html.indexOf(u'>', i + 1);
        if (close < 0) {
            out.character(c);
            continue;
        }
        const QStringView tag = html.mid(i + 1, close - i - 1);
        const bool closing = tag.startsWith(u'/');
        qsizetype nameEnd = closing ? 1 : 0;
        // "br/" gives the name br. "!DOCTYPE" gives an empty name, which matches nothing below, so
        // the tag is dropped.
        while (nameEnd < tag.size() && (tag.at(nameEnd).isLetterOrNumber()))
            ++nameEnd;
        const QStringView name = tag.mid(closing ? 1 : 0, nameEnd - (closing ? 1 : 0));
        i = close;
        if (!closing
            && (isTag(name, QLatin1String("script")) || isTag(name, QLatin1String("style")))) {
            // The content is skipped unread, so a < in a script is not taken for markup. If the
            // end tag or its > is missing, the rest of the input is dropped.
            const qsizetype end = html.indexOf(
                QString(QStringLiteral("</") + name.toString()), close, Qt::CaseInsensitive);
            const qsizetype endClose = end < 0 ? -1 : html.indexOf(u'>', end);
            i = endClose < 0 ? n : endClose;
        } else if (isTag(name, QLatin1String("br"))) {
            out.lineBreak(true);
        } else if (isTag(name, QLatin1String("img")) && !closing) {
            // A picture tag without src still adds an entry, an empty string.
            plain.images.append(attribute(tag, QLatin1String("src")));
        } else if (isBreakTag(name)) {
            out.lineBreak(false);
        }
    }
    plain.text = out.result();
    return plain;
}

QString fromPlain(QStringView text)
{
    QString out;
    out.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        case u'"':
            out += QLatin1String("&quot;");
            break;
        // Dropped, so "\r\n" gives one line break.
        case u'\r':
            break;
        case u'\n':
            out += QLatin1String("<br>");
            break;
        // The first two tests also keep at(i - 1) and at(i + 1) inside the text. Of two blanks in
        // a row the first stays plain, so "a  b" becomes "a &nbsp;b".
        case u' ':
            // A blank that a browser would collapse or drop.
            if (i == 0 || i + 1 == text.size() || text.at(i - 1) == u' ' || text.at(i - 1) == u'\n'
                || text.at(i + 1) == u'\n')
                out += QLatin1String("&nbsp;");
            else
                out += c;
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace HtmlText
