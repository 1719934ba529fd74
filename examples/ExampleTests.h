#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The sample tests shipped in examples/: their test files and the pictures beside them, built
// here byte for byte so that the make_examples tool writes them and a test can tell whether the
// committed files are still what this code produces.
namespace ExampleTests {

struct File
{
    QString name; // relative to the examples folder
    QByteArray bytes;
};

// Every file of every sample test, test files first.
QList<File> files();

// The password that locks the result window of the plant test.
QString biologyPassword();

} // namespace ExampleTests
