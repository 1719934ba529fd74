#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <array>

// Building test data in real code page 1251 bytes.
namespace Fixtures {

// CP1251 bytes of a text (fails the test run if a character has no byte).
QByteArray cp1251(const QString &text);

// The whole content of a file; empty when it cannot be read.
QByteArray readAll(const QString &path);

// The folder of the catalogue file: "erudan" under the XDG_DATA_HOME the test program set for
// itself; on Windows the Windows directory, which the Wine runner gives each program afresh.
QString listFolder();
// The catalogue file, spisok.dat in that folder.
QString listPath();
// Removes the catalogue file and whatever the program left beside it.
void clearListFolder();

// Data rows for the inputs stored in tests/data/hostile matching pattern (those kept from fuzzing
// and crafted by hand): the columns "path" and expectColumn, true for names starting "load-".
void addStoredHostileRows(const QString &pattern, const char *expectColumn);

// Writes bytes to dir/name and returns the full path.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes);

// One question of a test file, as the editor program writes it.
struct Question
{
    QString text = QStringLiteral("Вопрос");
    QStringList answers { QStringLiteral("Да"), QStringLiteral("Нет") };
    QString picture;
    int rightAnswer = 0;
    double questionFont = 1, questionFontSize = 12, questionColor = 0;
    double answerFont = 3, answerFontSize = 10, answerColor = 0;
    double pictureHeight = 0, pictureWidth = 0;
    double kind = 0; // 0 text, 1 picture
};

struct Test
{
    QString title = QStringLiteral("Тест");
    QList<Question> questions;
    int timeLimit = 0;
    int passwordOn = 0;
    QString password = QStringLiteral("     ");
    int askCount = -1; // -1: as many as there are questions
    int currentRow = 1;
    // Header values 1 and 3 are held but unused by the program.
    double header1 = 0, header3 = 0;
};

// The lines of a file whose every line ends in CR LF, without their line ends; and back.
QList<QByteArray> lines(const QByteArray &bytes);
QByteArray joinLines(const QList<QByteArray> &lines);

// The bytes of a whole test file: title, 12 header values, the texts, then the parameters,
// one field per line with CR LF, in code page 1251.
QByteArray testFile(const Test &test);

} // namespace Fixtures
