#pragma once

#include "catalogue/CatalogueReport.h"

#include <QString>

struct CatalogueModel;

// The catalogue's editing rules, for every window that changes a catalogue (the catalogue
// window and the editor's "add to the catalogue"): each command changes the model or refuses
// with the message to show, and changes nothing then. What the user is asked (a name, a file,
// whether to go on) is the window's; so is marking the catalogue changed.
namespace CatalogueEditing {

struct Outcome
{
    // Empty when the model was changed.
    CatalogueReport refusal;
    explicit operator bool() const { return refusal.isEmpty(); }
};

// Said before a name is asked for: the list file counts in 16 bits. Empty when there is room.
CatalogueReport subjectsFull(const CatalogueModel &model);
// answer as the user typed it; the name stored is the last subject's afterwards.
Outcome addSubject(CatalogueModel &model, const QString &answer);
// The subject at 0-based position takes the name answer.
Outcome renameSubject(CatalogueModel &model, int position, const QString &answer);
// Why the subject at position may not be removed (it holds tests); empty when it may.
CatalogueReport keepsSubject(const CatalogueModel &model, int position);

// Said before a file is asked for. Empty when there is room.
CatalogueReport testsFull(const CatalogueModel &model);
// Adds the test file at path to the subject at 0-based position, under the title its file
// begins with. Refused for a full list, a path the list cannot hold exactly (characters code
// page 1251 lacks, too long or too deep) and a file that does not open as a test.
Outcome addTest(CatalogueModel &model, const QString &path, int position);

} // namespace CatalogueEditing
