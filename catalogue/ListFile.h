#pragma once

#include "catalogue/CatalogueReport.h"
#include "catalogue/ListFormat.h"
#include "catalogue/ListStore.h"
#include "core/LoadFinding.h"

#include <QByteArray>
#include <QString>

#include <utility>

#include <cstdint>

class DialogServices;
struct CatalogueModel;
struct GlobalModul;

// The catalogue's list file as a window opens and saves it: the load with every test record
// checked against its test file, a file that cannot be read replaced by the default list, and
// the save command. What the store (ListStore) and the record check report is shown through
// the dialog services handed in, one message at a time; nothing here asks the user a question.
// A save that meets another copy's change writes nothing and leaves the question to the
// window (changedElsewhere(); ListSaving asks it).
//
// - The default list is written and read back once; if that fails the load reports it and fails.
// - A setting may name the folder instead of the default one (Platform::catalogueFolder); a
//   named folder that is missing or unreadable is reported once and the default one is used.
class ListFile
{
public:
    ListFile(CatalogueModel &model, GlobalModul &state, DialogServices &dialogs);

    static QString defaultSubject() { return ListFormat::defaultSubject(); }
    static QString listFileIn(const QString &folder) { return ListStore::listFileIn(folder); }

    // Fills the model from the list file and saves updated titles. False when the list could
    // not be located or not even the default list could be made (the message has been shown);
    // the model is empty then.
    bool LoadSpisok();

    // Checks record index (1-based) against its test file: takes the file's title when it
    // differs, warns when the file cannot be read.
    void VerifyData(int16_t &index);

    // Writes the whole model to ListFilePath. On success ListChanged becomes 0; on failure a
    // warning names the file and the model stays as it was. A list another copy changed since
    // it was read is not written and nothing is shown: changedElsewhere() holds the question.
    [[nodiscard]] bool Save();
    // The question a save left (another copy changed the list); empty after any other save.
    const CatalogueReport &changedElsewhere() const { return m_changedElsewhere; }
    // The answers to it: save this list over the other copy's, or read the list again (the
    // changes made here are lost; takeReloaded() is true then). A list that cannot be read
    // again now leaves the model as it was, changes and all.
    [[nodiscard]] bool saveOver();
    void loadAgain();

    // Reads a list held in memory into the model, each record verified as in a load, without
    // locating, replacing or saving any file (fuzzing, tests). False where a load would fall
    // back to the default list.
    bool readBytes(const QByteArray &bytes);

    // Reads the list file at path into the model, each record verified as in a load, without
    // replacing or saving any file. False where a load would fall back to the default list.
    bool readFile(const QString &path);

    // True when the last load updated titles but could not save them.
    bool titlesUnsaved() const { return m_titlesUnsaved; }
    // Why the list may not be saved (the message the load showed); empty when it may.
    const QString &readOnly() const { return m_store.readOnly(); }
    // True once after loadAgain() read the list, or a save took in what another copy had added:
    // the window shows the model anew.
    bool takeReloaded() { return std::exchange(m_reloaded, false); }

    // What the last read met: why it failed, records whose test file could not be read, titles
    // taken from their test files. The program looks only at the result of the read.
    const LoadFindings &findings() const { return m_findings; }
    using FieldOffsets = ListFormat::FieldOffsets;
    const FieldOffsets &fieldOffsets() const { return m_offsets; }

private:
    bool load(ListStore::Attempt attempt);
    bool finishSave(const ListStore::Saved &saved);
    bool readRead(const ListStore::FileRead &read);
    void showRecordReports();

    CatalogueModel &m_model;
    GlobalModul &m_state;
    DialogServices &m_dialogs;
    ListStore m_store;
    bool m_titlesUnsaved = false;
    bool m_reloaded = false;
    CatalogueReport m_changedElsewhere;
    LoadFindings m_findings;
    FieldOffsets m_offsets;
};
