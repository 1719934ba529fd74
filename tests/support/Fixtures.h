#pragma once

#include <QByteArray>
#include <QSizeF>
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

// A text field: the CP1251 bytes of a text in double quotes; quotedLine adds the CR LF.
QByteArray quoted(const QString &text);
QByteArray quotedLine(const QString &text);

// size bytes of random noise, the same for the same seed.
QByteArray noise(int size, quint32 seed);

// The number of a process that ran on this machine and has ended; 0 when none could be started.
qint64 endedProcessId();

// Writes bytes to dir/name and returns the full path (stops the program when it cannot).
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes);

// One test record of a list file: its title, its test file and its subject position.
struct ListRecord
{
    QString title;
    QString path;
    int position = 0;
};

// A list file as the program writes it: the subject count and names, the record count and the
// records, one value per line with CR LF, texts quoted, in code page 1251.
QByteArray listFile(const QStringList &subjects, const QList<ListRecord> &records);

// Writes bytes as the catalogue's list file (listPath()), making its folder; false when that
// fails.
bool writeList(const QByteArray &bytes);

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

// A test of the largest size, as a teacher writes one: 50 history questions of five answers, 25
// of them asked, 30 minutes; every fifth question (5, 10, ... 50) is a picture question whose
// picture is pictureName with %1 the row, stored at pictureSize (width x height, twips).
Test fiftyQuestions(const QString &title, const QString &pictureName, QSizeF pictureSize);

// The lines of a file whose every line ends in CR LF, without their line ends; and back.
QList<QByteArray> lines(const QByteArray &bytes);
QByteArray joinLines(const QList<QByteArray> &lines);

// The bytes of a whole test file: title, 12 header values, the texts, then the parameters,
// one field per line with CR LF, in code page 1251.
QByteArray testFile(const Test &test);

} // namespace Fixtures
