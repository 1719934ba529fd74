#include "checker/Checker.h"

#include "catalogue/ListStore.h"
#include "checker/ByteName.h"
#include "checker/CatalogueCheck.h"
#include "checker/Report.h"
#include "platform/CatalogueFolder.h"
#include "platform/FileEntry.h"
#include "runner/TestFileCheck.h"

#include <QFileInfo>
#include <QSet>

namespace {

const char *const HelpText
    = R"(Использование: erudan-check [--json] [--catalogue [ПУТЬ]] [ФАЙЛ.tst ...]

Проверяет тесты Эрудана до урока: говорит, что в файле теста или в списке тестов
не так и где, так, как их прочтёт сама программа.

  ФАЙЛ.tst             проверить файл теста
  --catalogue [ПУТЬ]   проверить список тестов spisok.dat (файл ПУТЬ, spisok.dat в папке
                       ПУТЬ или, без ПУТИ, тот, что открывает программа) и затем каждый
                       тест из него; ПУТЬ — следующий аргумент, если он не параметр и не
                       оканчивается на .tst; --catalogue=ПУТЬ задаёт путь всегда
  --json               выдать отчёт одним документом JSON
  --help               показать эту справку
  --version            показать версию

Каждая находка — строка вида ФАЙЛ:СТРОКА: ошибка|предупреждение: ... или ФАЙЛ: заметка: ...,
затем итог по файлу. Ошибка: программа файл не примет. Предупреждение: примет, но не так,
как написано. Пароль теста не выводится никогда.

Код завершения: 0 — только заметки, 1 — есть предупреждения, 2 — есть ошибки,
64 — неверная командная строка, 74 — отчёт не удалось записать.
)";

Checker::Result usage(const QString &why)
{
    return ToolOptions::usage("erudan-check", why);
}

// Case is ignored, so in "--catalogue A.TST" the argument is a test file and the list is the
// program's own.
bool endsInTst(const QString &argument)
{
    return argument.endsWith(QLatin1String(".tst"), Qt::CaseInsensitive);
}

struct CatalogueFile
{
    QString path; // empty when the program could not locate its list either
    // The folder the setting names when the program cannot use it, and the one it uses instead.
    QString unusableFolder;
    Platform::CatalogueFolder::Problem problem = Platform::CatalogueFolder::Problem::None;
    QString folderUsed;
};

CatalogueFile catalogueFile(const QString &given)
{
    CatalogueFile file;
    if (given.isEmpty()) {
        // Where the program would open it, without making the folder it would make.
        const Platform::CatalogueFolder folder
            = Platform::catalogueFolder(Platform::MakeFolder::No);
        file.path = ListStore::listFileIn(folder.path);
        file.unusableFolder = folder.unusable;
        file.problem = folder.problem;
        file.folderUsed = folder.path;
    } else if (QFileInfo(given).isDir()) {
        file.path = given + QStringLiteral("/spisok.dat");
    } else {
        file.path = given;
    }
    return file;
}

// The program warns of such a folder each time it opens the list, and opens the one in the
// default folder instead: that one is checked, and the report says so.
Finding unusableFolder(const CatalogueFile &file)
{
    Finding f;
    f.severity = Finding::Severity::Warning;
    f.code = QStringLiteral("catalogue-folder-unusable");
    f.message
        = QStringLiteral("папка «%1», указанная в настройке [Catalogue] Folder, %2; "
                         "программа предупредит об этом и откроет список в папке «%3»")
              .arg(file.unusableFolder, Platform::whyFolderUnusable(file.problem), file.folderUsed);
    return f;
}

} // namespace

namespace Checker {

Result run(const QStringList &arguments, InstalledFonts &fonts, const QList<QByteArray> &bytes)
{
    bool json = false;
    bool catalogue = false;
    QString cataloguePath;
    QByteArray catalogueBytes; // the path as the system passed it, where known
    QStringList files;
    QList<QByteArray> fileBytes; // each file's name as the system passed it, where known
    bool optionsEnded = false;
    const bool bytesKnown = bytes.size() == arguments.size();
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if (optionsEnded || !a.startsWith(QLatin1Char('-')) || a == QLatin1String("-")) {
            files.append(a);
            fileBytes.append(bytesKnown ? bytes.at(i) : QByteArray());
        } else if (a == QLatin1String("--")) {
            optionsEnded = true;
        } else if (const ToolOptions::Common common = ToolOptions::common(a);
                   common == ToolOptions::Common::Json) {
            json = true;
        } else if (common != ToolOptions::Common::None) {
            return ToolOptions::answer(common, "erudan-check", HelpText);
        } else if (a == QLatin1String("--catalogue")
            || a.startsWith(QLatin1String("--catalogue="))) {
            if (catalogue)
                return usage(QStringLiteral("параметр --catalogue указан дважды"));
            catalogue = true;
            if (a.startsWith(QLatin1String("--catalogue="))) {
                cataloguePath = a.mid(int(qstrlen("--catalogue=")));
                if (bytesKnown)
                    catalogueBytes = bytes.at(i).mid(int(qstrlen("--catalogue=")));
                if (cataloguePath.isEmpty())
                    return usage(QStringLiteral("после --catalogue= нет пути"));
            } else if (i + 1 < arguments.size() && !arguments.at(i + 1).startsWith(QLatin1Char('-'))
                && !endsInTst(arguments.at(i + 1))) {
                cataloguePath = arguments.at(++i);
                if (bytesKnown)
                    catalogueBytes = bytes.at(i);
            }
        } else {
            return usage(QStringLiteral("неизвестный параметр «%1»").arg(a));
        }
    }
    if (!catalogue && files.isEmpty())
        return usage(QStringLiteral("не указано, что проверять"));

    QList<FileReport> reports;
    QSet<QString> checked;
    TestFileCheck tests(fonts);
    auto checkTest = [&](const QString &path) {
        if (checked.contains(path))
            return;
        checked.insert(path);
        reports.append(tests.check(path));
    };
    ByteNames byteNames;
    // A list, or its folder, named by bytes that are no text: reached by those bytes, and named
    // with them in the report.
    ByteName catalogueName;
    if (ByteNames::needed(catalogueBytes)) {
        catalogueName = byteNames.resolve(catalogueBytes);
        cataloguePath = catalogueName.open;
    }
    if (catalogue) {
        const CatalogueFile file = catalogueFile(cataloguePath);
        if (file.path.isEmpty()) {
            FileReport report;
            report.path = QStringLiteral("spisok.dat");
            report.kind = FileReport::Kind::Catalogue;
            Finding f;
            f.severity = Finding::Severity::Error;
            f.code = QStringLiteral("catalogue-not-located");
            f.message = QStringLiteral("не удаётся определить, где программа хранит список тестов");
            report.add(f);
            reports.append(report);
        } else {
            CatalogueCheck list;
            // A list named by bytes is reached through a descriptor, itself a link to the file.
            const bool link = !catalogueName.open.isEmpty() && file.path == catalogueName.open
                ? catalogueName.link
                : Platform::entryKind(file.path) == Platform::EntryKind::Link;
            FileReport report = list.check(file.path, link);
            if (!catalogueName.open.isEmpty() && report.path.startsWith(catalogueName.open))
                report.path.replace(0, catalogueName.open.size(), catalogueName.shown);
            if (!file.unusableFolder.isEmpty()) {
                report.add(unusableFolder(file));
                report.sort();
            }
            reports.append(report);
            for (const QString &test : list.testPaths())
                checkTest(test);
        }
    }
    for (qsizetype k = 0; k < files.size(); ++k) {
        if (!ByteNames::needed(fileBytes.at(k))) {
            checkTest(files.at(k));
            continue;
        }
        const ByteName name = byteNames.resolve(fileBytes.at(k));
        if (!checked.contains(name.shown)) {
            checked.insert(name.shown);
            reports.append(tests.check(name.open, name.shown, name.folder));
        }
    }

    Result r;
    r.out = json ? Report::json(reports) : Report::text(reports);
    r.status = Report::exitStatus(reports);
    return r;
}

} // namespace Checker
