#include "checker/CatalogueCheck.h"

#include "catalogue/CatalogueModel.h"
#include "catalogue/ListStore.h"
#include "core/Cp1251.h"
#include "platform/Platform.h"
#include "runner/LineIndex.h"
#include "runner/LoadFindingText.h"

#include <QFileInfo>
#include <QHash>

namespace {

using Severity = Finding::Severity;

// One file named by two paths counts as one. One lookup serves all the records of a list, so
// each folder the letter-case walk lists is read once. Empty for a file that is not there.
QString canonicalOf(Platform::DataPathLookup &lookup, const QString &path)
{
    return QFileInfo(lookup.resolve(path)).canonicalFilePath();
}

} // namespace

FileReport CatalogueCheck::check(const QString &path, bool link)
{
    FileReport report;
    report.path = path;
    report.kind = FileReport::Kind::Catalogue;
    m_testPaths.clear();
    m_read = false;
    if (link) {
        Finding f;
        f.severity = Severity::Error;
        f.code = QStringLiteral("catalogue-link");
        f.message = QStringLiteral("это символическая ссылка: программа не читает и не изменяет "
                                   "список по ссылке и покажет вместо него новый список без "
                                   "тестов, только для чтения; замените ссылку самим файлом "
                                   "списка");
        report.add(f);
        return report;
    }

    // What the program would tell the user of the list and its records comes as findings.
    CatalogueModel model;
    const ListStore::FileRead list = ListStore::readFile(path, model);
    m_read = list.ok;

    auto add = [&](Severity severity, const char *code, qint64 offset, const QString &message) {
        Finding f;
        f.severity = severity;
        f.code = QString::fromLatin1(code);
        f.offset = offset;
        f.message = message;
        report.add(f);
    };
    for (const LoadFinding &found : list.findings) {
        Finding f = describeLoadFinding(found, FileReport::Kind::Catalogue);
        f.offset = found.offset;
        report.add(f);
    }
    if (!m_read) {
        numberLines(report, path);
        report.sort();
        return report;
    }

    const ListFormat::FieldOffsets &at = list.offsets;
    for (int k = 1; k <= model.SubjectCount; ++k) {
        const QString &name = model.SubjectNames.at(k);
        if (!Cp1251::canEncode(name)) {
            add(Severity::Warning, "catalogue-not-cp1251", at.subjects.value(k, -1),
                QStringLiteral("название предмета %1 «%2» содержит знаки, которых нет в "
                               "кодировке 1251")
                    .arg(k)
                    .arg(name));
        }
        if (!model.subjectHasTests(k - 1)) {
            add(Severity::Note, "catalogue-subject-empty", at.subjects.value(k, -1),
                QStringLiteral("в предмете «%1» нет ни одного теста").arg(name));
        }
    }
    QHash<QString, int> firstRecord;
    Platform::DataPathLookup lookup;
    for (int i = 1; i <= model.testCount(); ++i) {
        const QString &testPath = model.TestPaths.at(i);
        const qint64 pathAt = at.paths.value(i, -1);
        const int position = model.TestSubjects.at(i);
        if (position < 0 || position >= model.SubjectCount) {
            add(Severity::Warning, "catalogue-subject-unknown", at.positions.value(i, -1),
                QStringLiteral("запись %1: номер предмета %2 не называет ни одного предмета: "
                               "тест «%3» не виден в списке")
                    .arg(i)
                    .arg(position)
                    .arg(model.TestNames.at(i)));
        }
        for (const QString *text : { &model.TestNames.at(i), &testPath }) {
            if (!Cp1251::canEncode(*text)) {
                add(Severity::Warning, "catalogue-not-cp1251", pathAt,
                    QStringLiteral("запись %1: «%2» содержит знаки, которых нет в кодировке 1251")
                        .arg(i)
                        .arg(*text));
            }
        }
        const QString canonical = canonicalOf(lookup, testPath);
        const QString key = canonical.isEmpty() ? testPath : canonical;
        const auto first = firstRecord.constFind(key);
        if (first != firstRecord.cend()) {
            add(Severity::Warning, "catalogue-path-twice", pathAt,
                QStringLiteral("запись %1: тот же файл теста, что в записи %2: «%3»")
                    .arg(i)
                    .arg(first.value())
                    .arg(testPath));
            continue;
        }
        firstRecord.insert(key, i);
        // A missing test is the list's own finding; checking it would only say so again.
        if (!canonical.isEmpty())
            m_testPaths.append(testPath);
    }
    add(Severity::Note, "catalogue-contents", -1,
        QStringLiteral("предметов %1, тестов %2").arg(model.SubjectCount).arg(model.testCount()));
    numberLines(report, path);
    report.sort();
    return report;
}
