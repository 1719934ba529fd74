#pragma once

#include "core/GeneralValue.h"
#include "runner/TestFile.h"

#include <QList>
#include <QString>

#include <array>

struct RunState;

// One question as the editor holds it: the seven texts and eleven numbers of its row, exactly as
// a test file stores them, so that a test opened and saved unchanged is written as it was read.
struct EditableQuestion
{
    std::array<QString, TestFile::TextColumns> texts {};
    std::array<float, TestFile::ParamColumns> params {};

    // Two empty answers, the first one right, the fonts, sizes and colours of the sample tests.
    static EditableQuestion blank();

    QString &text() { return texts[0]; }
    const QString &text() const { return texts[0]; }
    int answerCount() const { return int(params[TestFile::LastAnswerIndex]) + 1; }
    const QString &answer(int i) const { return texts[size_t(1 + i)]; } // i from 0
    int right() const { return int(params[TestFile::RightAnswer]); } // from 0
    bool hasPicture() const { return params[TestFile::QuestionKind] == 1; }
    const QString &picture() const { return texts[TestFile::PictureColumn]; }

    void setAnswerCount(int count); // 2 to 5; a removed row's text is cleared
    void removeAnswer(int i); // the rows below move up; the right answer follows its row
    void setPicture(const QString &name, int heightTwips, int widthTwips); // empty name: none

    bool operator==(const EditableQuestion &o) const
    {
        return texts == o.texts && params == o.params;
    }
};

// A test as the editor holds it: the title, the twelve header values as read and the questions.
// Header values the editor has no control for (1, 3, the password codes while the password is
// off, the row the window is laid out for) stay as they were read.
class EditableTest
{
public:
    static constexpr int MinAnswers = 2;
    static constexpr int MaxAnswers = 5;
    static constexpr int MaxPasswordLength = 5;

    QString title;
    std::array<GeneralValue, TestFile::HeaderCount + 1> header {};
    QList<EditableQuestion> questions;
    // "все": as many questions asked as the test has, kept so while questions come and go.
    bool askAll = true;

    // A new test: no questions, no time limit, no password, every question asked.
    static EditableTest blank();
    static EditableTest fromLoaded(const TestFile &test, const RunState &run);
    // The tables the writer takes.
    void toTables(TestFile &test, RunState &run) const;

    int askCount() const; // the number the file will hold
    void setAskCount(int count); // count of 0 or at least the number of questions: "все"
    int timeLimit() const { return header[4].toIndex(); } // seconds; 0 none
    void setTimeLimit(int seconds) { header[4] = GeneralValue::number(seconds); }
    bool passwordOn() const { return header[5] == 1; }
    // The password's characters without the blanks that pad it.
    QString password() const;
    // Turns the password on with text (at most five characters) or off with the empty text.
    void setPassword(const QString &text);

    bool operator==(const EditableTest &o) const;
    bool operator!=(const EditableTest &o) const { return !(*this == o); }
};
