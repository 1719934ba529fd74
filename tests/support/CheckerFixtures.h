#pragma once

#include "core/Finding.h"
#include "platform/InstalledFonts.h"

#include <QByteArray>
#include <QSet>
#include <QString>

// Fonts as a test sets them: the families in `installed` exist, every other one falls back to
// "DejaVu Sans".
class TableFonts final : public InstalledFonts
{
public:
    QSet<QString> installed { QStringLiteral("Arial Cyr"), QStringLiteral("MS Sans Serif"),
        QStringLiteral("Times New Roman") };

    bool known() override { return true; }
    bool has(const QString &family) override { return installed.contains(family); }
    QString fallbackFor(const QString &) override { return QStringLiteral("DejaVu Sans"); }
};

namespace CheckerFixtures {

// Line numbers of a test file written by Fixtures::testFile, one field per line: the title on
// line 1, header value k on line 1 + k, then the texts and the parameters of `rows` questions.
inline int headerLine(int k)
{
    return 1 + k;
}
inline int textLine(int row, int column)
{
    return 14 + 7 * (row - 1) + column;
}
inline int paramLine(int rows, int row, int column)
{
    return 14 + 7 * rows + 11 * (row - 1) + column - 1;
}

inline bool hasError(const FileReport &report)
{
    return report.count(Finding::Severity::Error) > 0;
}

// A list of one subject and `records` records of the same title, each naming a test file of its
// own that is not there: `titleLength` and `pathLength` characters long (the longest a list
// holds are 1024 and 4096, which make 32767 records 168 MB).
inline QByteArray missingTestsList(int records, qsizetype titleLength, qsizetype pathLength)
{
    QByteArray list = "1\r\n\"Subject\"\r\n" + QByteArray::number(records) + "\r\n";
    const QByteArray title = '"' + QByteArray(titleLength, 't') + "\"\r\n";
    const QByteArray folder = "/nowhere/" + QByteArray(pathLength - 22, 'p') + '/';
    list.reserve(list.size() + records * (title.size() + pathLength + 8));
    for (int i = 0; i < records; ++i) {
        list += title + '"' + folder + QByteArray::number(i).rightJustified(8, '0')
            + ".tst\"\r\n0\r\n";
    }
    return list;
}

} // namespace CheckerFixtures
