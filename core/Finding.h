#pragma once

#include <QHash>
#include <QList>
#include <QString>

// What a reader of a file found in it, where and how bad: the one form in which the loaders'
// findings, the question formats' notes, the checker's report and the editor's list of findings
// travel. The message is for people only; what a program needs to act on (where to go, whether
// to refuse) it reads from the other fields.
struct Finding
{
    // Error: the program refuses the file, or a part of it that no one may have written so (a
    // picture named out of the test's folder, which the editor will not save). Warning: the
    // program takes it, but not as written. Note: a fact about the file, nothing wrong.
    enum class Severity { Note, Warning, Error };

    // The part of a test the finding concerns, as the editor shows it.
    enum class Field {
        None,
        Title,
        Questions, // the number of questions, the list of them
        AskCount,
        TimeLimit,
        Password,
        QuestionText,
        Answer, // answer `answer` of the question
        RightAnswer,
        Picture, // its name, its file or its size
        Font,
    };

    Severity severity = Severity::Note;
    QString code; // stable, for scripts: "right-answer-hidden"
    Field field = Field::None;
    int question = 0; // question row, 0 where none applies
    int answer = 0; // 1 to 5 where field is Answer, else 0
    // Where the field starts in the file, in bytes; -1 where no field applies. The line is
    // numbered from it once all the findings of the file are in.
    qint64 offset = -1;
    int line = 0; // 1-based line where the field starts; 0 where no field applies
    QString message; // Russian, for people
};

// Everything found in one file.
struct FileReport
{
    enum class Kind { Test, Catalogue };

    // Findings of one code kept per file; the rest are only counted, so that a hostile file
    // cannot make the report grow with it.
    static constexpr int ShownPerCode = 100;

    // The findings of one code beyond the ones shown.
    struct Omitted
    {
        QString code;
        Finding::Severity severity = Finding::Severity::Note;
        int count = 0;
    };

    QString path;
    Kind kind = Kind::Test;
    QList<Finding> findings;
    QList<Omitted> omitted; // in the order their codes first came

    // Keeps the finding, or counts it once ShownPerCode of its code are kept.
    void add(const Finding &finding);
    // Shown and omitted alike.
    int count(Finding::Severity severity) const;
    Finding::Severity worst() const;
    // In the order of the file: findings by line, those without a line after them, notes last.
    void sort();

private:
    QHash<QString, int> m_perCode;
};
