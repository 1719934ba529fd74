#pragma once

#include <QString>

// The rights an administrator gives the shared folders of a classroom on Linux: the teachers'
// group owns both and writes the catalogue, which everybody else reads; in the journal folder
// everybody creates files (each student's own, made 0640 and given the folder's group by the
// setgid bit), and the sticky bit keeps anyone but its owner from deleting or replacing one.
namespace FolderRights {

constexpr int CatalogueMode = 02775; // rwxrwsr-x: the group writes, the others read
constexpr int CatalogueFileMode = 0664;
constexpr int JournalMode = 03777; // rwxrwsrwt: everybody creates, nobody removes another's

struct Outcome
{
    bool done = false;
    QString message; // why not, in Russian, when not done
};

// Gives catalogue and journal (existing folders) to group, with the modes above; the regular
// files directly in the catalogue get the group and CatalogueFileMode too (links are left
// alone, never followed). The journal's "live" subfolder is made (or taken back, when a
// student made it) as the caller's own, with JournalMode and the group. Unsupported on Windows,
// where the installer sets the rights.
Outcome prepare(const QString &group, const QString &catalogue, const QString &journal);

} // namespace FolderRights
