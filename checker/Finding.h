#pragma once

#include <QList>
#include <QString>

// One line of the checker's report: what it found in one file, where, and how bad it is.
struct Finding
{
    // Error: the program refuses the file. Warning: the program takes it, but not as written.
    // Note: a fact about the file, nothing wrong.
    enum class Severity { Note, Warning, Error };

    Severity severity = Severity::Note;
    QString code; // stable, for scripts: "right-answer-hidden"
    int line = 0; // 1-based line where the field starts; 0 where no field applies
    int question = 0; // question row, 0 where none applies
    QString message; // Russian, for people
};

// Everything found in one file.
struct FileReport
{
    enum class Kind { Test, Catalogue };

    QString path;
    Kind kind = Kind::Test;
    QList<Finding> findings;

    int count(Finding::Severity severity) const;
    Finding::Severity worst() const;
    // In the order of the file: findings by line, those without a line after them, notes last.
    void sort();
};
