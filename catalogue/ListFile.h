#pragma once

#include "core/LoadFinding.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

#include <cstdint>

class DialogServices;
class RecordReader;
class RecordWriter;
struct CatalogueModel;
struct GlobalModul;

// The list file spisok.dat in the Windows directory and the catalogue model it is read into:
// locating it, reading it with every test record checked against its test file, replacing a
// file that cannot be read by the default list, and the save command.
//
// Layout: subject count, the subject names, the test count n, then n times title, path and
// subject position; one value per line, texts quoted, code page 1251.
//
// Beyond the plain format:
// - Saving goes through a temporary file, so a failed save leaves the old list whole; it is
//   reported and the catalogue stays marked as changed.
// - A list file that exists but cannot be read is kept as spisok.dat.bak before the default
//   list replaces it, and replaced only once that copy is whole on disk.
// - The list, its copy and its lock are read and written only as regular files standing in the
//   folder itself: a link there is never followed, nor is anything else opened in their place.
//   The catalogue then opens read-only (readOnly()) with one message saying why; a list it
//   could not read is shown as the default list and its file stays as it is.
// - A save never overwrites a list that another copy changed on disk since this one read it
//   (its size, time or content) without asking: save anyway, read it again (the changes made
//   here are lost), or save nothing.
// - The default list is written and read back once; if that fails the load reports it and fails.
// - A setting may name the folder instead of the Windows directory (Platform::catalogueFolder);
//   a named folder that is missing or unreadable is reported once and the default one is used.
// - Every read and every save holds the lock file beside the list (ListLock). A read that
//   cannot have it in time is reported and fails; nothing is written then.
// - A save never writes a text the code page cannot hold: it fails like a save that cannot write.
class ListFile
{
public:
    ListFile(CatalogueModel &model, GlobalModul &state, DialogServices &dialogs);

    static QString defaultSubject() { return QStringLiteral("Основной раздел"); }

    // Where the program opens its list file when its folder is folder (one of
    // Platform::catalogueFolder(): the folder the setting names or else the Windows directory):
    // spisok.dat in it. Empty when folder is.
    static QString listFileIn(const QString &folder);

    // Fills the model from the list file and saves updated titles. False when the list could
    // not be located or not even the default list could be made (the message has been shown);
    // the model is empty then.
    bool LoadSpisok();

    // Checks record index (1-based) against its test file: takes the file's title when it
    // differs, warns when the file cannot be read.
    void VerifyData(int16_t &index);

    // Writes the whole model to ListFilePath. On success ListChanged becomes 0; on failure a
    // warning names the file and the model stays as it was.
    [[nodiscard]] bool Save();

    // Reads a list held in memory into the model, each record verified as in a load, without
    // locating, replacing or saving any file (fuzzing, tests). False where a load would fall
    // back to the default list.
    bool readBytes(const QByteArray &bytes);

    // Reads the list file at path into the model, each record verified as in a load, without
    // replacing or saving any file (the checker). False where a load would fall back to the
    // default list.
    bool readFile(const QString &path);

    // True when the last load updated titles but could not save them.
    bool titlesUnsaved() const { return m_titlesUnsaved; }
    // Why the list may not be saved (the message the load showed); empty when it may.
    const QString &readOnly() const { return m_readOnly; }
    // True once after a save that read the list again instead: the window shows the model anew.
    bool takeReloaded() { return std::exchange(m_reloaded, false); }

    // What the last read met: why it failed, records whose test file could not be read, titles
    // taken from their test files. The program looks only at the result of the read.
    const LoadFindings &findings() const { return m_findings; }
    // Where the fields of the last read began, in bytes from the start of the file: element k
    // for subject k and record i (element 0 unused).
    struct FieldOffsets
    {
        QList<qint64> subjects { 0 };
        QList<qint64> paths { 0 };
        QList<qint64> positions { 0 };
    };
    const FieldOffsets &fieldOffsets() const { return m_offsets; }

    // What the list file on disk is: what a save compares with the state it read.
    struct DiskState
    {
        bool exists = false;
        qint64 size = 0;
        QDateTime modified;
        QByteArray hash;
        bool operator==(const DiskState &other) const;
    };

private:
    enum class Attempt { First, AfterDefault };
    enum class SaveStep { Written, Failed, Changed };
    bool locate();
    bool load(Attempt attempt);
    bool readList();
    SaveStep saveOnce(const DiskState *overwriting, DiskState &found);
    void failSave();
    bool openHere(RecordWriter &writer) const;
    static DiskState diskState(const QString &path);
    // Reads the fields into the model; the records are verified separately.
    bool readFrom(RecordReader &reader);
    struct VerifyPass;
    void verifyRecords();
    void verify(int i, VerifyPass &pass);
    VerifyPass *m_pass = nullptr; // the look at the test files of the load under way
    bool writeDefaultList();
    bool keepUnreadableCopy();

    CatalogueModel &m_model;
    GlobalModul &m_state;
    DialogServices &m_dialogs;
    bool m_titlesUnsaved = false;
    bool m_reloaded = false;
    QString m_readOnly;
    // The list file as the last load read it, or the last save wrote it; none before a load
    // (a model filled otherwise is saved as it is).
    std::optional<DiskState> m_read;
    LoadFindings m_findings;
    FieldOffsets m_offsets;
};
