#pragma once

#include "catalogue/CatalogueModel.h"
#include "catalogue/CatalogueReport.h"
#include "catalogue/ListFormat.h"
#include "core/LoadFinding.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

class RecordReader;
enum class RecordStatus;

// The list file on disk: where it is, the lock it is read and saved under, what may stand in
// its place, the copy kept of a list that cannot be read, a change by another copy, and the
// save that never leaves a half-written list. Every outcome comes with its text; the store
// shows nothing and asks nothing: the one who runs it does.
//
// - The list, its copy and its lock are read and written only as regular files standing in the
//   folder itself: a link there is never followed, nor is anything else opened in their place.
//   The catalogue then opens read-only (readOnly() says why); a list it could not read is
//   shown as the default list and its file stays as it is. So does a list the user may not
//   read.
// - A list file that exists but cannot be read is kept as spisok.dat.bak before the default
//   list replaces it, and replaced only once that copy is whole on disk.
// - Every read and every save holds the lock file beside the list (ListLock). A read that
//   cannot have it in time fails; nothing is written then.
// - Saving goes through a temporary file, so a failed save leaves the old list whole. A save
//   never writes a text the code page cannot hold, and never overwrites a list that another
//   copy changed on disk since this one read it (its size, time or content): that is an
//   outcome of its own, and only saveOver() writes over the list found then. A copy that only
//   added to the list meanwhile (ListMerge) is no such change: its additions are taken into
//   this list, which is then written, so that both copies' changes are kept.
class ListStore
{
public:
    static QString openTitle() { return QStringLiteral("Ошибка открытия списка"); }
    static QString saveTitle() { return QStringLiteral("Ошибка сохранения списка"); }

    // spisok.dat in folder (one of Platform::catalogueFolder()); empty when folder is.
    static QString listFileIn(const QString &folder);

    struct Located
    {
        // Empty when not even the default folder can be determined; report then says so.
        QString path;
        // With a path: the folder the setting names could not be used, the default one is.
        CatalogueReport report;
    };
    static Located locate();

    enum class Attempt {
        First, // a list that cannot be read is replaced by the default list
        AfterDefault, // the default list just written is read back; nothing is replaced
    };
    struct Loaded
    {
        enum class Result {
            Read, // the model holds the list
            Unread, // the model holds what was read before the failure
            Busy, // another copy kept the lock; nothing was read, the model is empty
        };
        Result result = Result::Unread;
        // The default list replaced the file (read it back with Attempt::AfterDefault).
        bool defaultWritten = false;
        LoadFindings findings;
        ListFormat::FieldOffsets offsets;
    };
    // Reads the list at path into model; the records are not checked against their test files
    // (the lock is not held while a message waits for the user).
    Loaded load(const QString &path, CatalogueModel &model, Attempt attempt);

    // Why the list may not be saved (the read-only message of the last load); empty when it may.
    const QString &readOnly() const { return m_readOnly; }
    CatalogueReport readOnlyReport() const { return { m_readOnly, openTitle() }; }
    static CatalogueReport busy(const QString &path);
    static CatalogueReport cannotCreate(const QString &path);

    struct [[nodiscard]] Saved
    {
        enum class Result {
            Written,
            Failed, // report says why; the old file is whole
            // Another copy changed the list since it was read here: report is the question to
            // put (save over it, read it again, or save nothing); nothing was written.
            ChangedElsewhere,
        };
        Result result = Result::Failed;
        CatalogueReport report;
        // Written with what another copy had added meanwhile: the model holds it now.
        bool merged = false;
    };
    // Writes the whole model to path; another copy's additions found there first go into
    // model.
    Saved save(const QString &path, CatalogueModel &model);
    // After ChangedElsewhere: writes over the list as it was found then. A list changed once
    // more meanwhile is ChangedElsewhere again.
    Saved saveOver(const QString &path, const CatalogueModel &model);

    // Reads the list file at path into model, each record checked against its test file,
    // without replacing or saving anything (the checker). ok is false where a load would fall
    // back to the default list; findings say why, and what the records met.
    struct FileRead
    {
        bool ok = false;
        LoadFindings findings;
        ListFormat::FieldOffsets offsets;
    };
    static FileRead readFile(const QString &path, CatalogueModel &model);
    // The same for a list held in memory (fuzzing, tests).
    static FileRead readBytes(const QByteArray &bytes, CatalogueModel &model);

    // What the list file on disk is: what a save compares with the state it read.
    struct DiskState
    {
        bool exists = false;
        qint64 size = 0;
        QDateTime modified;
        bool operator==(const DiskState &other) const;

        // The content's hash: kept, or worked out of the content kept.
        QByteArray contentHash() const;
        void setContent(const QByteArray &bytes);
        void setHash(const QByteArray &hash);

    private:
        std::optional<QByteArray> m_content;
        QByteArray m_hash;
    };

private:
    // A list up to this size is read into memory whole at a load.
    static constexpr qint64 WholeReadBytes = qint64(16) << 20;

    // Opens the list at path for reader and notes its state in m_read.
    RecordStatus openToLoad(const QString &path, RecordReader &reader);
    // merging: the model that takes another copy's additions; null (saveOver) writes as it is.
    Saved saveExpecting(const QString &path, const CatalogueModel &model,
        const std::optional<DiskState> &expected, CatalogueModel *merging);
    // The list at path as it stands, read under the lock the caller holds.
    static std::optional<CatalogueModel> readNow(const QString &path);
    static DiskState diskState(const QString &path);

    QString m_readOnly;
    // The list file as the last load read it, or the last save wrote it; none before a load
    // (a model filled otherwise is saved as it is).
    std::optional<DiskState> m_read;
    // The list itself as that load read it or that save wrote it: what another copy's
    // additions are told by.
    std::optional<CatalogueModel> m_base;
    // The list file as the last save that met another copy's change found it.
    std::optional<DiskState> m_found;
};
