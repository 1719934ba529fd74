#include "editor/EditorDocument.h"

#include "core/RunState.h"
#include "editor/AutosaveFormat.h"
#include "editor/EditCommand.h"
#include "editor/TestDocument.h"
#include "formats/Conversion.h"
#include "formats/LackingCharacters.h"
#include "formats/QuizTest.h"
#include "runner/PictureFile.h"
#include "runner/TestFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QSet>
#include <QUndoStack>

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the loader brought into range is in range now, and no later check sees it.
QList<Finding> broughtIntoRange(const FileReport &report)
{
    QList<Finding> kept;
    for (const Finding &f : report.findings) {
        if (f.code == QLatin1String("value-out-of-range"))
            kept.append(f);
    }
    return kept;
}

// The pictures of test that stand in dir, by their names in the test.
QMap<QString, QString> picturesIn(const EditableTest &test, const QString &dir)
{
    QMap<QString, QString> found;
    for (const EditableQuestion &q : test.questions) {
        if (!q.hasPicture())
            continue;
        const PictureFile picture = PictureFile::locate(dir, q.picture());
        if (picture.state == PictureFile::State::Found)
            found.insert(q.picture(), picture.path);
    }
    return found;
}

// A picture the test names in its folder, as the test window finds it there, but only inside
// that folder: a name with ".." is never looked for (PictureFile::locate), and one that reaches
// out through a link (a folder of the class linked to a teacher's own) is not taken.
QString pictureInFolder(const QString &dir, const QString &name)
{
    const PictureFile picture = PictureFile::locate(dir, name);
    if (picture.state != PictureFile::State::Found)
        return QString();
    const QString folder = QFileInfo(dir).canonicalFilePath();
    const QString file = QFileInfo(picture.path).canonicalFilePath();
    if (folder.isEmpty() || !file.startsWith(folder + QLatin1Char('/')))
        return QString();
    return picture.path;
}

// A new test: one empty question to write into at once, as a test needs one.
EditableTest firstTest()
{
    EditableTest test = EditableTest::blank();
    test.questions.append(EditableQuestion::blank());
    test.setAskCount(0);
    return test;
}

QList<Finding> findingsOf(const FileReport &report)
{
    QList<Finding> all;
    for (const Finding &f : report.findings) {
        if (f.severity != Finding::Severity::Note)
            all.append(f);
    }
    return all;
}

// The errors, then apart from them the warnings.
QString summaryOf(const QList<Finding> &findings)
{
    QStringList errors;
    QStringList warnings;
    for (const Finding &f : findings)
        (f.severity == Finding::Severity::Error ? errors : warnings).append(f.message);
    QString text;
    if (!errors.isEmpty())
        text += QStringLiteral("Ошибки:\n") + errors.join(QLatin1Char('\n'));
    if (!warnings.isEmpty()) {
        if (!text.isEmpty())
            text += QStringLiteral("\n\n");
        text += QStringLiteral("Предупреждения:\n") + warnings.join(QLatin1Char('\n'));
    }
    return text;
}

// The characters the table would replace, where the import stopped at them alone: nothing when
// another error stopped it too, or a character the table lacks.
QList<LackingCharacters::Place> onlyLacking(
    const FileReport &report, const Quiz &quiz, const QString &title)
{
    QSet<int> questions;
    for (const Finding &f : report.findings) {
        if (f.severity != Finding::Severity::Error)
            continue;
        if (f.code != QLatin1String("character-not-in-cp1251"))
            return {};
        questions.insert(f.question);
    }
    QList<LackingCharacters::Place> places;
    for (const LackingCharacters::Place &p : LackingCharacters::of(quiz, title)) {
        if (questions.contains(p.question))
            places.append(p);
    }
    if (!LackingCharacters::allReplaceable(places))
        return {};
    return places;
}

// The imported pictures into a folder of the editor's own, from which a save copies them.
bool writePictures(const QList<QuizTest::Picture> &pictures, const QTemporaryDir &folder,
    QMap<QString, QString> &files)
{
    for (const QuizTest::Picture &p : pictures) {
        const QString path = folder.filePath(p.fileName);
        QSaveFile file(path);
        // Unbuffered, so that a write cut short (a full disk) is seen before the commit.
        if (!QDir().mkpath(QFileInfo(path).absolutePath())
            || !file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
            || file.write(p.bytes) != p.bytes.size() || !file.commit())
            return false;
        files.insert(p.fileName, path);
    }
    return true;
}

} // namespace

EditorDocument::EditorDocument(const QString &dataFolder, QObject *parent)
    : QObject(parent)
    , m_stack(new QUndoStack(this))
    , m_test(firstTest())
    , m_current(0)
    , m_autosave(dataFolder)
{
    connect(m_stack, &QUndoStack::cleanChanged, this, &EditorDocument::modifiedChanged);
    // The check runs once typing pauses, not at every key.
    m_checkTimer.setSingleShot(true);
    m_checkTimer.setInterval(400);
    connect(&m_checkTimer, &QTimer::timeout, this, &EditorDocument::checkNow);
    m_autosaveTimer.setInterval(30000);
    connect(&m_autosaveTimer, &QTimer::timeout, this, &EditorDocument::autosaveNow);
    m_autosaveTimer.start();
    checkNow();
}

EditorDocument::~EditorDocument() = default;

bool EditorDocument::isModified() const
{
    return !m_stack->isClean();
}

void EditorDocument::replace(Replacement next)
{
    m_stack->clear();
    m_test = std::move(next.test);
    m_current = m_test.questions.isEmpty() ? -1 : 0;
    m_path = next.path;
    m_onDisk = m_path.isEmpty() ? QByteArray() : readFile(m_path);
    m_autosave.discard();
    m_pictures = std::move(next.pictures);
    m_openFindings = std::move(next.findings);
    m_imported = std::move(next.imported);
    if (!next.saved)
        m_stack->resetClean();
    Q_EMIT replaced();
    Q_EMIT modifiedChanged();
    checkNow();
}

void EditorDocument::newTest()
{
    replace({ firstTest(), QString(), {}, {}, nullptr, true });
}

EditorDocument::Outcome EditorDocument::open(const QString &path)
{
    const TestDocument::Opened opened = TestDocument::open(path);
    if (!opened.ok)
        return { false, opened.message, 0 };
    const QString absolute = QFileInfo(path).absoluteFilePath();
    replace({ opened.test, absolute, picturesIn(opened.test, TestFile::directoryOf(absolute)),
        broughtIntoRange(opened.report), nullptr, true });
    return { true, QString(), 0 };
}

EditorDocument::Outcome EditorDocument::import(
    const QString &path, bool replaceLacking, QList<LackingCharacters::Place> *lacking)
{
    if (lacking)
        lacking->clear();
    const Conversion::Format from = Conversion::formatOf(path, true);
    Conversion::Imported imported;
    if (from != Conversion::Format::None && from != Conversion::Format::Tst) {
        QuizTest::Options options;
        options.pictureFolder = QuizTest::safeFolderName(QFileInfo(path).completeBaseName());
        options.fallbackTitle = QFileInfo(path).completeBaseName();
        options.replace = replaceLacking;
        options.replaceRemedy = QStringLiteral("при импорте с заменами");
        const Conversion::Questions questions = Conversion::readQuestions(path, from);
        if (questions.ok) {
            imported = Conversion::toTest(questions, options);
            if (lacking && !imported.ok) {
                const QString title = !questions.quiz.category.isEmpty() ? questions.quiz.category
                                                                         : options.fallbackTitle;
                *lacking = onlyLacking(imported.report, questions.quiz, title);
            }
        } else {
            imported.report = questions.report;
        }
    }
    const QList<Finding> found = findingsOf(imported.report);
    auto folder = std::make_unique<QTemporaryDir>();
    QMap<QString, QString> pictures;
    TestFile file;
    RunState run;
    if (!imported.ok || !file.loadBytes(imported.bytes, run)
        || !writePictures(imported.test.pictures, *folder, pictures)) {
        return { false,
            QStringLiteral("Вопросы из %1 не удалось перенести в тест.\n%2")
                .arg(QDir::toNativeSeparators(path), summaryOf(found)),
            0 };
    }
    replace({ EditableTest::fromLoaded(file, run), QString(), pictures, found, std::move(folder),
        false });
    return { true, QString(), 0 };
}

bool EditorDocument::recover(const Autosave::LeftBehind &found)
{
    // The copy in the editor's own form; an older editor's copy is a test file.
    Replacement next;
    if (std::optional<EditableTest> copy = AutosaveFormat::readFile(found.copy)) {
        next.test = std::move(*copy);
    } else {
        const TestDocument::Opened opened = TestDocument::open(found.copy);
        if (!opened.ok)
            return false;
        next.test = opened.test;
        next.findings = broughtIntoRange(opened.report);
    }
    QMap<QString, QString> pictures;
    for (auto it = found.pictures.begin(); it != found.pictures.end(); ++it) {
        if (QFileInfo(it.value()).isFile())
            pictures.insert(it.key(), it.value());
    }
    next.path = found.testPath;
    next.pictures = pictures;
    next.saved = false;
    replace(std::move(next));
    Autosave::drop(found);
    autosaveNow();
    return true;
}

bool EditorDocument::changedByOthers(const QString &path) const
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    return absolute == m_path && QFileInfo::exists(absolute) && readFile(absolute) != m_onDisk;
}

EditorDocument::Outcome EditorDocument::saveTo(const QString &path)
{
    const TestDocument::Saved saved = TestDocument::save(m_test, path, m_pictures);
    if (!saved.ok)
        return { false, saved.message, saved.question };
    m_path = QFileInfo(path).absoluteFilePath();
    m_onDisk = readFile(m_path);
    m_autosave.discard();
    // The pictures are beside the test now.
    for (auto it = m_pictures.begin(); it != m_pictures.end(); ++it)
        it.value() = QFileInfo(m_path).absoluteDir().filePath(it.key());
    m_stack->setClean();
    Q_EMIT modifiedChanged();
    return { true, QString(), 0 };
}

EditorDocument::Outcome EditorDocument::exportTo(const QString &path) const
{
    int question = 0;
    const QString problem = TestDocument::problemOf(m_test, &question);
    if (!problem.isEmpty())
        return { false, problem, question };
    // The format by the name's ending, as the save dialog offers them.
    const QString ending = QFileInfo(path).suffix().toLower();
    const Conversion::Format format = ending == QLatin1String("gift") ? Conversion::Format::Gift
        : ending == QLatin1String("txt")                              ? Conversion::Format::Aiken
                                         : Conversion::Format::MoodleXml;
    TestFile file;
    RunState run;
    m_test.toTables(file, run);
    Conversion::Exported exported = Conversion::exportTest(file, run, format,
        QuizTest::safeFolderName(QFileInfo(path).completeBaseName()), picturesAmong(m_pictures));
    QStringList written;
    const bool ok = exported.ok
        && Conversion::writeFiles(
            path, exported.bytes, exported.pictures, exported.report, written);
    const QList<Finding> found = findingsOf(exported.report);
    if (!ok) {
        return { false,
            QStringLiteral("Вопросы не записаны в %1.\n%2")
                .arg(QDir::toNativeSeparators(path), summaryOf(found)),
            0 };
    }
    if (!found.isEmpty()) {
        return { true,
            QStringLiteral("Вопросы записаны в %1, но не всё:\n%2")
                .arg(QDir::toNativeSeparators(path), summaryOf(found)),
            0 };
    }
    return { true, QString(), 0 };
}

void EditorDocument::edit(const QString &text, const EditableTest &next, int field, int current)
{
    if (next == m_test)
        return;
    EditCommand::State before { m_test, m_current };
    EditCommand::State after { next, current == -2 ? m_current : current };
    m_stack->push(new EditCommand(text, std::move(before), std::move(after), field,
        [this](const EditCommand::State &s) { apply(s.test, s.current); }));
}

void EditorDocument::editQuestion(
    const QString &text, int field, const std::function<void(EditableQuestion &)> &change)
{
    if (m_current < 0 || m_current >= m_test.questions.size())
        return;
    EditableTest next = m_test;
    change(next.questions[m_current]);
    edit(text, next, field);
}

void EditorDocument::apply(const EditableTest &test, int current)
{
    m_test = test;
    m_current = current;
    Q_EMIT changed();
    m_checkTimer.start();
}

void EditorDocument::select(int row)
{
    if (row < -1 || row >= m_test.questions.size() || row == m_current)
        return;
    m_current = row;
    Q_EMIT currentChanged();
}

bool EditorDocument::addQuestion()
{
    if (m_test.questions.size() >= TestFile::MaxRows)
        return false;
    EditableTest next = m_test;
    const int at = m_current + 1;
    next.questions.insert(at, EditableQuestion::blank());
    if (next.askAll)
        next.setAskCount(0);
    edit(QStringLiteral("новый вопрос"), next, 0, at);
    return true;
}

bool EditorDocument::duplicateQuestion()
{
    if (m_current < 0 || m_test.questions.size() >= TestFile::MaxRows)
        return false;
    EditableTest next = m_test;
    next.questions.insert(m_current + 1, m_test.questions[m_current]);
    if (next.askAll)
        next.setAskCount(0);
    edit(QStringLiteral("копия вопроса"), next, 0, m_current + 1);
    return true;
}

bool EditorDocument::deleteQuestion()
{
    if (m_current < 0)
        return false;
    EditableTest next = m_test;
    next.questions.removeAt(m_current);
    if (next.askAll)
        next.setAskCount(0);
    const int current = qMin(m_current, int(next.questions.size()) - 1);
    edit(QStringLiteral("удаление вопроса"), next, 0, current);
    return true;
}

bool EditorDocument::moveQuestion(int from, int to)
{
    const int n = int(m_test.questions.size());
    if (from < 0 || from >= n || to < 0 || to >= n || from == to)
        return false;
    EditableTest next = m_test;
    next.questions.move(from, to);
    edit(QStringLiteral("перемещение вопроса"), next, 0, to);
    return true;
}

void EditorDocument::addAnswer()
{
    editQuestion(QStringLiteral("новый ответ"), 0,
        [](EditableQuestion &q) { q.setAnswerCount(q.answerCount() + 1); });
}

void EditorDocument::removeAnswer(int index)
{
    editQuestion(QStringLiteral("удаление ответа"), 0,
        [index](EditableQuestion &q) { q.removeAnswer(index); });
}

EditorDocument::Outcome EditorDocument::setPicture(const QString &from)
{
    if (m_current < 0)
        return { false, QString(), 0 };
    QImageReader reader(from);
    const QSize size = reader.size();
    if (!QFileInfo(from).isFile() || !reader.canRead() || !size.isValid()) {
        return { false,
            QStringLiteral("Файл %1 не является рисунком, который программа может показать.")
                .arg(QDir::toNativeSeparators(from)),
            0 };
    }
    // Under a name Windows accepts; a different file of that name gets a number.
    const QFileInfo info(from);
    QString name;
    QSet<QString> used;
    for (auto it = m_pictures.begin(); it != m_pictures.end(); ++it) {
        if (QFileInfo(it.value()) == info)
            name = it.key();
        else
            used.insert(it.key().toLower());
    }
    if (!m_path.isEmpty()) {
        const QDir dir = QFileInfo(m_path).absoluteDir();
        for (const QFileInfo &there : dir.entryInfoList(QDir::Files)) {
            if (there != info && !m_pictures.contains(there.fileName()))
                used.insert(there.fileName().toLower());
        }
    }
    if (name.isEmpty()) {
        QFile file(from);
        const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(64) : QByteArray();
        name = QuizTest::safeFileName(info.fileName(), head, used);
    }
    m_pictures.insert(name, info.absoluteFilePath());
    // The frame the test window gives it: the picture's own size at 96 dpi, in twips.
    const int height = size.height() * 15;
    const int width = size.width() * 15;
    editQuestion(QStringLiteral("рисунок"), 0,
        [&](EditableQuestion &q) { q.setPicture(name, height, width); });
    return { true, QString(), 0 };
}

void EditorDocument::removePicture()
{
    editQuestion(QStringLiteral("без рисунка"), 0,
        [](EditableQuestion &q) { q.setPicture(QString(), 0, 0); });
}

QMap<QString, QString> EditorDocument::pictureFiles() const
{
    QMap<QString, QString> found = m_pictures;
    if (m_path.isEmpty())
        return found;
    const QString dir = TestFile::directoryOf(m_path);
    for (const EditableQuestion &q : m_test.questions) {
        if (!q.hasPicture() || found.contains(q.picture()))
            continue;
        const QString path = pictureInFolder(dir, q.picture());
        if (!path.isEmpty())
            found.insert(q.picture(), path);
    }
    return found;
}

void EditorDocument::checkNow()
{
    m_checkTimer.stop();
    m_report = m_check.check(m_test, pictureFiles());
    Q_EMIT checked();
}

void EditorDocument::autosaveNow()
{
    if (m_stack->isClean())
        return;
    // A copy that cannot be written leaves the previous one, and the next tick tries again; why
    // the test as it stands cannot be written, the live check shows already.
    static_cast<void>(m_autosave.write(m_test, m_path, m_pictures));
}
