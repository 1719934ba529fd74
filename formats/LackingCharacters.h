#pragma once

#include "formats/Quiz.h"

#include <QList>
#include <QString>

// The characters of a file of questions that a test file cannot hold (code page 1251 lacks
// them), question by question, and what the replacement table (formats/Replacements) makes of
// each: what the editor shows before it imports with the table, as erudan-convert --replace
// imports. Double quotes are not among them: they always become « and ».
namespace LackingCharacters {

struct Change
{
    QString character; // one character, or a pair of surrogates
    QString replacement; // what the table makes of it
    bool replaceable = false; // the table has it
};

struct Place
{
    QString where; // "вопрос 3 («Сколько…»)", or "название теста"
    int question = 0; // from 1 in the file's order, as the import's findings count; 0 the title
    QList<Change> changes; // each character once, in the order met
};

// Every question's text and answers, then the title the test will get (title: as the import
// takes it, the teacher's, the category or the file's name).
QList<Place> of(const Quiz &quiz, const QString &title);

// Whether the table replaces every character of places.
bool allReplaceable(const QList<Place> &places);

} // namespace LackingCharacters
