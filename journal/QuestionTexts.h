#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <utility>

// The questions' texts of the tests the journal names, read from the test files themselves: the
// file at the record's path, else the file of that name in the journal's folder (where a
// teacher may keep the tests of another computer's records), and only when its bytes are those
// the record was run with (its SHA-256). Each file is read once.
class QuestionTexts
{
public:
    explicit QuestionTexts(QString journalFolder);

    struct Text
    {
        QString text; // the question's text; empty when it is not known
        QString why; // why it is not, in Russian
    };
    // Question number (1..50) of the test at path with the SHA-256.
    Text question(const QString &path, const QString &sha256, int number);

private:
    struct Test
    {
        QStringList questions; // by number, from 1 at 0
        QString why;
    };
    Test read(const QString &path, const QString &sha256) const;

    QString m_folder;
    QHash<std::pair<QString, QString>, Test> m_tests;
};
