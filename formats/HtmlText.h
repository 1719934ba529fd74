#pragma once

#include <QString>
#include <QStringList>

// The HTML of question texts (Moodle XML, GIFT's [html]) as a test's plain text, and back.
namespace HtmlText {

struct Plain
{
    QString text; // lines separated by "\n", blanks collapsed as a browser shows them
    QStringList images; // the src of every <img>, entities decoded, in order
};

// Tags are dropped; <br> and the ends of paragraphs, divisions, list items, table rows and
// headings are line breaks; <script> and <style> are dropped with their content; entities are
// decoded (named ones of HTML 4 that a test may use, and numeric ones); a "<" that opens no tag
// is kept as it is.
Plain toPlain(QStringView html);

// Plain text as HTML: & < > " escaped, line breaks as <br>.
QString fromPlain(QStringView text);

} // namespace HtmlText
