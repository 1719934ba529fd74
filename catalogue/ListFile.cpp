#include "catalogue/ListFile.h"

#include "catalogue/CatalogueModel.h"
#include "catalogue/ListRecordCheck.h"
#include "core/DialogServices.h"
#include "core/GlobalModul.h"

ListFile::ListFile(CatalogueModel &model, GlobalModul &state, DialogServices &dialogs)
    : m_model(model)
    , m_state(state)
    , m_dialogs(dialogs)
{ }

bool ListFile::LoadSpisok()
{
    m_titlesUnsaved = false;
    m_model.clearContents();
    const ListStore::Located located = ListStore::locate();
    if (!located.report.isEmpty())
        located.report.show(m_dialogs);
    if (located.path.isEmpty())
        return false;
    m_state.ListFilePath = located.path;
    return load(ListStore::Attempt::First);
}

bool ListFile::load(ListStore::Attempt attempt)
{
    // Only the file is read under the lock; the records are checked against their test files
    // afterwards, since a warning waits for the user as long as it likes.
    const ListStore::Loaded loaded = m_store.load(m_state.ListFilePath, m_model, attempt);
    m_findings = loaded.findings;
    m_offsets = loaded.offsets;
    if (loaded.result == ListStore::Loaded::Result::Busy) {
        ListStore::busy(m_state.ListFilePath).show(m_dialogs);
        m_model.clearContents();
        return false;
    }
    const bool read = loaded.result == ListStore::Loaded::Result::Read;
    if (!m_store.readOnly().isEmpty()) {
        m_store.readOnlyReport().show(m_dialogs);
        if (!read) {
            // Nothing replaces the file; the catalogue shows what a new one would hold.
            m_model.clearContents();
            m_model.appendSubject(defaultSubject());
            return true;
        }
    }
    showRecordReports();

    if (read) {
        // A list that may not be saved keeps the titles it took in memory only.
        if (m_model.TitlesUpdated == QLatin1String("1") && m_store.readOnly().isEmpty()) {
            m_dialogs.message(QStringLiteral("Названия тестов, входящих в список, были изменены. "
                                             "Данные списка автоматически обновлены!"),
                DialogServices::Icon::Warning, DialogServices::Buttons::Ok,
                QStringLiteral("Обновление списка"));
            // A list another copy changed in between keeps the titles as changes to save: the
            // window's own save asks what to do.
            if (!Save()) {
                m_model.ListChanged = 1;
                m_titlesUnsaved = true;
            }
        }
        return true;
    }

    m_model.clearContents();
    // The default list is made once; if it cannot be written or read back, starting over would
    // only fail again.
    if (loaded.defaultWritten)
        return load(ListStore::Attempt::AfterDefault);
    ListStore::cannotCreate(m_state.ListFilePath).show(m_dialogs);
    m_model.clearContents();
    return false;
}

void ListFile::showRecordReports()
{
    for (const CatalogueReport &report : ListRecordCheck().checkAll(m_model, m_offsets, m_findings))
        report.show(m_dialogs);
}

void ListFile::VerifyData(int16_t &index)
{
    if (ListRecordCheck().check(m_model, index, m_offsets, m_findings)
        == ListRecordCheck::Result::Unreadable)
        ListRecordCheck::unreadable(m_model, index).show(m_dialogs);
}

bool ListFile::readRead(const ListStore::FileRead &read)
{
    m_findings = read.findings;
    m_offsets = read.offsets;
    for (const LoadFinding &found : m_findings) {
        if (found.kind == LoadFinding::Kind::ListTestUnreadable)
            ListRecordCheck::unreadable(m_model, found.index).show(m_dialogs);
    }
    return read.ok;
}

bool ListFile::readFile(const QString &path)
{
    return readRead(ListStore::readFile(path, m_model));
}

bool ListFile::readBytes(const QByteArray &bytes)
{
    return readRead(ListStore::readBytes(bytes, m_model));
}

bool ListFile::Save()
{
    return finishSave(m_store.save(m_state.ListFilePath, m_model));
}

bool ListFile::saveOver()
{
    return finishSave(m_store.saveOver(m_state.ListFilePath, m_model));
}

bool ListFile::finishSave(const ListStore::Saved &saved)
{
    m_changedElsewhere = CatalogueReport();
    switch (saved.result) {
    case ListStore::Saved::Result::Written:
        m_model.ListChanged = 0;
        // Another copy's additions came in: the window shows the model anew.
        if (saved.merged)
            m_reloaded = true;
        return true;
    case ListStore::Saved::Result::ChangedElsewhere:
        m_changedElsewhere = saved.report;
        return false;
    case ListStore::Saved::Result::Failed:
        break;
    }
    saved.report.show(m_dialogs);
    return false;
}

void ListFile::loadAgain()
{
    m_changedElsewhere = CatalogueReport();
    const CatalogueModel before = m_model;
    m_model.TitlesUpdated.clear();
    m_titlesUnsaved = false;
    if (load(ListStore::Attempt::First)) {
        m_model.ListChanged = 0;
        m_reloaded = true;
    } else {
        m_model = before;
    }
}
