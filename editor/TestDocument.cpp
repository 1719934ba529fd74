#include "editor/TestDocument.h"

#include "core/RunState.h"
#include "platform/CappedRead.h"
#include "platform/InstalledFonts.h"
#include "platform/WriteOut.h"
#include "runner/LoadFindingText.h"
#include "runner/PictureFile.h"
#include "runner/TestFileCheck.h"
#include "runner/TestFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace TestDocument {

namespace {

// Column -1 is the title and 0 the question text; a number without a case of its own is taken as
// the answer's number, so column 3 reads "ответ 3".
QString fieldName(int column)
{
    switch (column) {
    case -1:
        return QStringLiteral("название теста");
    case 0:
        return QStringLiteral("текст вопроса");
    case TestFile::PictureColumn:
        return QStringLiteral("имя рисунка");
    default:
        return QStringLiteral("ответ %1").arg(column);
    }
}

// Row 0 is the test's header and questions count from 1: row 4, column 2 gives "вопрос 4, ответ
// 2".
QString place(int row, int column)
{
    if (row == 0 && column == -1)
        return fieldName(column);
    if (row == 0)
        return QStringLiteral("настройки теста");
    return QStringLiteral("вопрос %1, %2").arg(row).arg(fieldName(column));
}

// Keeps the test as it is on disk as its .bak, or says why it cannot. Anyone who can write the
// test's folder can leave something under the .bak's name (a link to another file, a named
// pipe), so the .bak is never opened by name: the old bytes go to a fresh file beside it, which
// then takes the .bak's name in one step, replacing whatever was there. The test itself is read
// without waiting on a pipe and refused when it is not a file any more.
QString keepBackup(const QString &path)
{
    constexpr qint64 Cap = TestFile::MaxHashedBytes;
    const Platform::CappedRead old = Platform::readCapped(path, Cap, Platform::Links::Follow);
    if (old.status == Platform::CappedRead::Status::Missing)
        return {}; // a new test: nothing to keep
    if (!old.ok())
        return QStringLiteral("Прежняя версия теста %1 не прочитана: %2. Сохраните тест под "
                              "другим именем.")
            .arg(QDir::toNativeSeparators(path), old.why(Cap));
    const QString bak = backupPath(path);
    auto failed = [&bak] {
        return QStringLiteral("Не удалось сохранить прежнюю версию теста в %1.")
            .arg(QDir::toNativeSeparators(bak));
    };
    QString freshName;
    {
        QTemporaryFile fresh(bak + QStringLiteral(".XXXXXX"));
        if (!fresh.open())
            return failed();
        freshName = fresh.fileName();
        if (fresh.write(old.bytes) != old.bytes.size() || !fresh.flush())
            return failed(); // removed as it goes
#ifndef Q_OS_WIN
        // Readable as the test is (on Windows the folder's rights give the file its own).
        fresh.setPermissions(QFileInfo(path).permissions());
#endif
        // A temporary file keeps its handle open even when closed: only its end lets it go,
        // and Windows renames only a file nobody holds open.
        fresh.setAutoRemove(false);
    }
    if (!Platform::replaceFile(freshName, bak)) {
        QFile::remove(freshName);
        return failed();
    }
    return {};
}

} // namespace

Opened open(const QString &path)
{
    Opened opened;
    RunState run;
    TestFile file;
    const TestFile::LoadResult loaded = file.load(path, run);
    FontconfigFonts fonts;
    TestFileCheck check(fonts);
    // The check runs even when loading failed, because its findings supply the reasons added to
    // the message below.
    opened.report = check.check(path);
    if (!loaded) {
        opened.message = QStringLiteral("Невозможно открыть файл!");
        for (const Finding &f : opened.report.findings) {
            if (f.severity == Finding::Severity::Error)
                opened.message += QLatin1Char('\n') + f.message;
        }
        return opened;
    }
    opened.ok = true;
    opened.test = EditableTest::fromLoaded(file, run);
    return opened;
}

QString backupPath(const QString &path)
{
    const QFileInfo info(path);
    // completeBaseName drops just the last suffix: "a.b.tst" becomes "a.b.bak" in the same folder.
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".bak"));
}

QString problemOf(const EditableTest &test, int *question, int *column, QByteArray *bytes)
{
    if (question)
        *question = 0;
    if (column)
        *column = -1;
    if (test.questions.isEmpty())
        return QStringLiteral("В тесте нет ни одного вопроса: добавьте хотя бы один.");
    if (test.questions.size() > TestFile::MaxRows)
        return QStringLiteral("В тесте больше %1 вопросов.").arg(TestFile::MaxRows);
    TestFile file;
    RunState run;
    test.toTables(file, run);
    QByteArray written;
    const TestFileWriter::Result r = TestFileWriter::bytes(file, run, written);
    if (question)
        *question = r.row;
    if (column)
        *column = r.column;
    switch (r.problem) {
    case TestFileWriter::Problem::None:
        if (bytes)
            *bytes = written;
        return QString();
    case TestFileWriter::Problem::TextNotInCodePage:
        return QStringLiteral("Символ «%1» нельзя записать в файл теста: его нет в кодировке "
                              "1251 (%2).")
            .arg(r.character)
            .arg(place(r.row, r.column));
    case TestFileWriter::Problem::QuoteInText:
        return QStringLiteral("Двойную кавычку \" можно записать только в текст без запятых, "
                              "переводов строки и пробелов по краям (%1).")
            .arg(place(r.row, r.column));
    case TestFileWriter::Problem::NotAsGiven:
        if (!r.findings.isEmpty())
            return describeLoadFinding(r.findings.first(), FileReport::Kind::Test).message;
        return QStringLiteral(
            "Тест нельзя записать так, чтобы программа прочла его без изменений.");
    case TestFileWriter::Problem::CannotWrite:
        break;
    }
    return r.message;
}

Saved save(const EditableTest &test, const QString &path, const QMap<QString, QString> &pictures)
{
    Saved saved;
    saved.message = problemOf(test, &saved.question);
    if (!saved.message.isEmpty())
        return saved;
    const QDir dir = QFileInfo(path).absoluteDir();
    // The pictures are replaced in the test's folder only: a name that leads out of it, or
    // through a folder that is a link, would have a file elsewhere removed and written.
    for (int i = 0; i < test.questions.size(); ++i) {
        const EditableQuestion &q = test.questions.at(i);
        const bool copied = pictures.contains(q.picture());
        if (q.hasPicture()
            && !(copied ? PictureFile::writableUnder(dir.path(), q.picture())
                        : PictureFile::staysInFolder(q.picture()))) {
            saved.message
                = QStringLiteral("Вопрос %1: рисунок «%2» лежит не в папке теста %3. Выберите "
                                 "рисунок заново: редактор скопирует его в папку теста.")
                      .arg(i + 1)
                      .arg(q.picture(), QDir::toNativeSeparators(dir.path()));
            saved.question = i + 1;
            return saved;
        }
    }
    for (const EditableQuestion &q : test.questions) {
        if (!q.hasPicture() || !pictures.contains(q.picture()))
            continue;
        const QString from = pictures.value(q.picture());
        const QString to = dir.filePath(q.picture());
        if (QFileInfo(from).canonicalFilePath() == QFileInfo(to).canonicalFilePath())
            continue;
        QFile::remove(to);
        QDir().mkpath(QFileInfo(to).absolutePath()); // an imported test's pictures have a folder
        if (!QFile::copy(from, to)) {
            saved.message = QStringLiteral("Не удалось скопировать рисунок «%1» в папку теста %2.")
                                .arg(from, QDir::toNativeSeparators(dir.path()));
            return saved;
        }
    }
    saved.message = keepBackup(path);
    if (!saved.message.isEmpty())
        return saved;
    TestFile file;
    RunState run;
    test.toTables(file, run);
    const TestFileWriter::Result r = TestFileWriter::write(path, file, run);
    if (!r) {
        saved.message = QStringLiteral("Не удалось сохранить тест в %1: %2")
                            .arg(QDir::toNativeSeparators(path), r.message);
        return saved;
    }
    saved.ok = true;
    return saved;
}

} // namespace TestDocument
