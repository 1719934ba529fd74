#pragma once

#include "platform/ToolOptions.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// erudan-journal's commands for scripts, which open no window: the analysis of one test's runs
// and the view's exports. Each takes its arguments (the program's name left out, the command's
// option first) and returns what to print and the exit status, as the other tools do: 0, 1
// findings (a question flagged), 2 cannot read, 64 usage, 74 cannot write.
namespace JournalCommands {

constexpr char Program[] = "erudan-journal";
constexpr int CannotRead = 2;
constexpr int Findings = 1;

// --analysis FOLDER --test FILE.tst [--all-endings] [--json]
// --help and --version anywhere answer with programHelp and the version.
ToolOptions::Answer analysis(const QStringList &arguments, const QByteArray &programHelp = {});

// Writes the class sheet's HTML as the view saves it as PDF; false with a reason. Handed in,
// since printing is not the journal's Qt-Core part.
using PdfWriter = std::function<bool(const QString &path, const QString &html, QString *error)>;

// --export OUT.csv|OUT.xlsx|OUT.pdf [--class C] [--from DATE] [--to DATE] [--all-endings] FOLDER
// The records the view shows with those filters, in its order, written as its export of that
// kind (a .pdf is the class sheet with the view's heading, ClassSheet::headingOfThisComputer,
// nobody asked); a date as 2026-09-03 or 03.09.2026.
ToolOptions::Answer exportRecords(
    const QStringList &arguments, const PdfWriter &pdf, const QByteArray &programHelp = {});

// The lines of these commands in the program's --help.
QString help();

} // namespace JournalCommands
