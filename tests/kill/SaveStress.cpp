/*
 * Turns a made-up catalogue into a CatalogueModel and has ListFile write it to disk. Reading back
 * uses a RecordReader alone, field by field, so the check does not pass through the model.
 * Starting helper processes is separate, and its retries add up in one counter for the whole
 * process.
 */
#include "SaveStress.h"

#include "catalogue/CatalogueModel.h"
#include "catalogue/ListFile.h"
#include "core/GlobalModul.h"
#include "core/RecordFile.h"
#include "support/SilentDialogs.h"

namespace SaveStress {

namespace {

int refused = 0;

} // namespace

// Catalogue's comparison relies on this: QList compares its elements with it, finding it because
// it shares Record's namespace.
bool operator==(const Record &a, const Record &b)
{
    return a.title == b.title && a.path == b.path && a.subject == b.subject;
}

bool Catalogue::operator==(const Catalogue &o) const
{
    return subjects == o.subjects && tests == o.tests;
}

Catalogue make(int variant)
{
    const int subjectCount = variant == 0 ? 12 : 17;
    const int testCount = variant == 0 ? 4000 : 4321;
    const QString tag = variant == 0 ? QStringLiteral("старый") : QStringLiteral("новый");
    Catalogue c;
    for (int s = 0; s < subjectCount; ++s)
        c.subjects << QStringLiteral("Предмет %1, %2").arg(s + 1).arg(tag);
    // The modulo keeps each subject position inside the subject list: with 12 subjects, i = 11
    // gives 11 and i = 12 gives 0 again.
    for (int i = 0; i < testCount; ++i)
        c.tests.append({ QStringLiteral("Тест №%1 (%2)").arg(i + 1).arg(tag),
            QStringLiteral("C:\\Тесты\\%1\\test%2.tst").arg(tag).arg(i + 1), i % subjectCount });
    return c;
}

bool save(const QString &path, const Catalogue &catalogue)
{
    CatalogueModel model;
    for (const QString &s : catalogue.subjects)
        model.appendSubject(s);
    for (const Record &r : catalogue.tests)
        model.appendTest(r.title, r.path, int16_t(r.subject));
    GlobalModul state;
    state.ListFilePath = path;
    SilentDialogs dialogs; // a failed save warns; here that only counts as a failure
    return ListFile(model, state, dialogs).Save();
}

bool read(const QString &path, Catalogue &out)
{
    // After a failure out holds whatever was read up to then, so it is meaningful only when true
    // is returned.
    out = Catalogue {};
    RecordReader r;
    if (r.open(path) != RecordStatus::Ok)
        return false;
    int16_t count = 0;
    if (r.readInt16(count) != RecordStatus::Ok || count < 0)
        return false;
    for (int k = 0; k < count; ++k) {
        QString name;
        if (r.readText(name) != RecordStatus::Ok)
            return false;
        out.subjects << name;
    }
    if (r.readInt16(count) != RecordStatus::Ok || count < 0)
        return false;
    for (int i = 0; i < count; ++i) {
        Record rec;
        int16_t subject = 0;
        if (r.readText(rec.title) != RecordStatus::Ok || r.readText(rec.path) != RecordStatus::Ok
            || r.readInt16(subject) != RecordStatus::Ok)
            return false;
        rec.subject = subject;
        out.tests.append(rec);
    }
    // Nothing may follow the last record.
    QString rest;
    return r.readText(rest) == RecordStatus::EndOfData;
}

bool start(QProcess &process, const QString &program, const QStringList &arguments)
{
    const int attempts = 5;
    for (int attempt = 1;; ++attempt) {
        process.start(program, arguments);
        if (process.waitForStarted(60000))
            return true;
        // Only FailedToStart earns another try; a different error, such as a timeout, ends the
        // loop. The fifth refusal returns before the counter, so five refusals add 4.
        if (process.error() != QProcess::FailedToStart || attempt == attempts)
            return false;
        ++refused;
    }
}

int refusedStarts()
{
    return refused;
}

} // namespace SaveStress
