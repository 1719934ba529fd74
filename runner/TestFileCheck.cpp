#include "runner/TestFileCheck.h"

#include "core/RunState.h"
#include "platform/FontSubstitutes.h"
#include "platform/InstalledFonts.h"
#include "runner/LineIndex.h"
#include "runner/LoadFindingText.h"
#include "runner/PictureFile.h"
#include "runner/PictureLimit.h"
#include "runner/QuestionLayout.h"
#include "runner/TestFile.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace {

using Severity = Finding::Severity;

// Filled by the checks below, each finding with the offset of its field.
struct Collector
{
    FileReport &report;

    void add(Severity severity, const char *code, Finding::Field field, qint64 offset, int question,
        const QString &message, int answer = 0)
    {
        Finding f;
        f.severity = severity;
        f.code = QString::fromLatin1(code);
        f.field = field;
        f.offset = offset;
        f.question = question;
        f.answer = answer;
        f.message = message;
        report.add(f);
    }
};

using Part = Finding::Field;

QString questionPrefix(int r)
{
    return QStringLiteral("вопрос %1, ").arg(r);
}

void checkAnswers(const TestFile &test, int r, Collector &out)
{
    const int shown = int(test.param(r, TestFile::LastAnswerIndex)) + 1;
    for (int b = 2; b <= shown; ++b) {
        for (int a = 1; a < b; ++a) {
            if (test.QuestionTexts(r, a) == test.QuestionTexts(r, b)) {
                const QString same = test.QuestionTexts(r, b).isEmpty()
                    ? QStringLiteral("ответ %1 пуст, как и ответ %2").arg(b).arg(a)
                    : QStringLiteral("ответ %1: тот же текст, что у ответа %2: «%3»")
                          .arg(b)
                          .arg(a)
                          .arg(test.text(r, b));
                out.add(Severity::Warning, "answers-same", Part::Answer,
                    test.fieldOffsets().texts[r][b], r, questionPrefix(r) + same, b);
                break;
            }
        }
    }
}

// What the first bytes of a picture file say.
enum class Content { Unreadable, NoPicture, MayBePicture };

// Whether a picture file can hold a picture at all, by the first bytes of the formats the
// program reads (Qt's own and those of the image-format plugins the package recommends). Only
// files named as the editor names pictures are judged, as formats such as TGA carry no mark of
// their own; an empty file never holds one. Decoding the picture would need Qt's GUI module,
// so a file cut short after its first bytes passes.
Content pictureContent(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return Content::Unreadable;
    const QByteArray head = file.read(16);
    if (head.isEmpty())
        return file.error() == QFileDevice::NoError ? Content::NoPicture : Content::Unreadable;
    const QString suffix = QFileInfo(path).suffix().toLower();
    static const QStringList judged { QStringLiteral("png"), QStringLiteral("bmp"),
        QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("gif") };
    if (!judged.contains(suffix))
        return Content::MayBePicture;
    static const QList<QByteArray> marks { QByteArrayLiteral("\x89PNG\r\n\x1a\n"),
        QByteArrayLiteral("BM"), QByteArrayLiteral("\xff\xd8\xff"), QByteArrayLiteral("GIF8"),
        QByteArrayLiteral("II*\0"), QByteArrayLiteral("MM\0*"), QByteArrayLiteral("RIFF"),
        QByteArrayLiteral("\0\0\1\0"), QByteArrayLiteral("\0\0\2\0") };
    for (const QByteArray &mark : marks) {
        if (head.startsWith(mark))
            return Content::MayBePicture;
    }
    return Content::NoPicture;
}

// Whether the program will show a picture in the frame: false where it shows an empty one.
bool checkPicture(const TestFile &test, int r, const PictureLookup &pictures, Collector &out)
{
    const QString name = test.text(r, 6);
    const qint64 at = test.fieldOffsets().texts[r][6];
    const QString prefix = questionPrefix(r);
    const QString frame = QStringLiteral(": будет показана пустая серая рамка");
    if (name.isEmpty()) {
        out.add(Severity::Warning, "picture-missing", Part::Picture, at, r,
            prefix + QStringLiteral("вопрос с рисунком, но имя файла рисунка не указано") + frame);
        return false;
    }
    const PictureFile picture = pictures(name);
    switch (picture.state) {
    case PictureFile::State::OutsideFolder:
        return false; // among the loader's findings
    case PictureFile::State::Missing:
        out.add(Severity::Warning, "picture-missing", Part::Picture, at, r,
            prefix + QStringLiteral("нет файла рисунка «%1» (%2)").arg(name, picture.path) + frame);
        return false;
    case PictureFile::State::NotRegular:
        out.add(Severity::Warning, "picture-not-regular-file", Part::Picture, at, r,
            prefix + QStringLiteral("рисунок «%1» — не обычный файл (%2)").arg(name, picture.path)
                + frame);
        return false;
    case PictureFile::State::Found:
        break;
    }
    if (picture.letterCase || picture.backslashes) {
        QStringList how;
        if (picture.backslashes)
            how << QStringLiteral("после замены \\ на /");
        if (picture.letterCase)
            how << QStringLiteral("без учёта регистра букв");
        // The program finds such a picture as surely as one named as it is on disk: every
        // test from the editor on Windows names its pictures so.
        out.add(Severity::Note,
            picture.letterCase ? "picture-found-ignoring-case" : "picture-found-by-backslash",
            Part::Picture, at, r,
            prefix
                + QStringLiteral("рисунок «%1» найден только %2: %3")
                      .arg(name, how.join(QStringLiteral(" и ")), picture.path));
    }
    switch (pictureContent(picture.path)) {
    case Content::Unreadable:
        out.add(Severity::Warning, "picture-unreadable", Part::Picture, at, r,
            prefix + QStringLiteral("файл рисунка «%1» не читается (%2)").arg(name, picture.path)
                + frame);
        return false;
    case Content::NoPicture:
        out.add(Severity::Warning, "picture-not-image", Part::Picture, at, r,
            prefix + QStringLiteral("файл «%1» не похож на рисунок (%2)").arg(name, picture.path)
                + frame);
        return false;
    case Content::MayBePicture:
        break;
    }
    // The window's own rule, so that the two never disagree.
    const PictureLimit::Header header = PictureLimit::readHeader(picture.path);
    if (!PictureLimit::fits(header)) {
        const qint64 megabytes
            = qint64(header.size.width()) * header.size.height() * header.bytesPerPixel / (1 << 20);
        out.add(Severity::Warning, "picture-too-large", Part::Picture, at, r,
            prefix
                + QStringLiteral("рисунок «%1» размером %2 × %3 точек занял бы в памяти %4 МБ, "
                                 "больше допустимых %5 МБ (%6)")
                      .arg(name)
                      .arg(header.size.width())
                      .arg(header.size.height())
                      .arg(megabytes)
                      .arg(PictureLimit::AllocationMb)
                      .arg(picture.path)
                + frame);
        return false;
    }
    return true;
}

void checkPictureSize(const TestFile &test, int r, Collector &out)
{
    const QSizeF stored(
        test.param(r, TestFile::PictureWidth), test.param(r, TestFile::PictureHeight));
    QuestionGeometry g;
    if (!QuestionLayout::GrafTest(g, TestFileCheck::ReferenceInner,
            test.param(r, TestFile::LastAnswerIndex), stored, QSizeF()))
        return;
    if (QuestionLayout::FitsFrame(g, stored))
        return;
    const QSizeF frame = g.picInner();
    out.add(Severity::Warning, "picture-larger-than-frame", Part::Picture,
        test.fieldOffsets().params[r][TestFile::PictureHeight], r,
        questionPrefix(r)
            + QStringLiteral("рисунок %1 × %2 твипов больше своей рамки (%3 × %4 твипов в окне, "
                             "развёрнутом на экране 1024 × 768): программа покажет его уменьшенным")
                  .arg(numberText(stored.width()), numberText(stored.height()),
                      numberText(std::floor(frame.width())),
                      numberText(std::floor(frame.height()))));
}

class FontCheck
{
public:
    FontCheck(InstalledFonts &fonts, Collector &out)
        : m_fonts(fonts)
        , m_out(out)
    { }

    // Each family or number once per file, at its first use.
    void check(const TestFile &test, int r, TestFile::Param column)
    {
        const double number = test.param(r, column);
        const QString family = TestFile::NameFont(number);
        const qint64 at = test.fieldOffsets().params[r][column];
        if (family.isEmpty()) {
            if (m_numbers.contains(number))
                return;
            m_numbers.insert(number);
            m_out.add(Severity::Warning, "font-number-unknown", Part::Font, at, r,
                questionPrefix(r)
                    + QStringLiteral("шрифт номер %1 не назначен (есть 1, 2 и 3): текст будет "
                                     "показан шрифтом окна")
                          .arg(numberText(number)));
            return;
        }
        if (m_families.contains(family))
            return;
        m_families.insert(family);
        if (!m_fonts.known() || m_fonts.has(family))
            return;
        const QString standIn = FontSubstitutes::standInFor(family);
        if (!standIn.isEmpty() && m_fonts.has(standIn))
            return;
        const QString fallback = m_fonts.fallbackFor(standIn.isEmpty() ? family : standIn);
        QString message
            = questionPrefix(r) + QStringLiteral("шрифт «%1» не установлен").arg(family);
        if (!standIn.isEmpty())
            message += QStringLiteral(", нет и его замены «%1»").arg(standIn);
        message += fallback.isEmpty()
            ? QStringLiteral(": текст будет показан другим шрифтом")
            : QStringLiteral(": текст будет показан шрифтом «%1»").arg(fallback);
        m_out.add(Severity::Warning, "font-missing", Part::Font, at, r, message);
    }

private:
    InstalledFonts &m_fonts;
    Collector &m_out;
    QSet<QString> m_families;
    QSet<double> m_numbers;
};

void notes(const RunState &state, const TestFile &test, Collector &out)
{
    const int count = state[RunState::QuestionCount].toIndex();
    const int ask = state[RunState::AskCount].toIndex();
    const int time = state[RunState::TimeLimit].toIndex();
    out.add(Severity::Note, "title", Part::Title, -1, 0,
        QStringLiteral("название «%1»").arg(test.TestTitle));
    out.add(Severity::Note, "questions", Part::Questions, -1, 0,
        QStringLiteral("вопросов %1, задаётся %2").arg(count).arg(qMin(count, ask)));
    out.add(Severity::Note, "time-limit", Part::TimeLimit, -1, 0,
        time > 0 ? QStringLiteral("на вопрос %1 с").arg(time)
                 : QStringLiteral("время на вопрос не ограничено"));
    // Whether, never what: the password and its codes stay out of every report.
    out.add(Severity::Note, "password", Part::Password, -1, 0,
        state[RunState::PasswordOn] == 1 ? QStringLiteral("результат закрыт паролем")
                                         : QStringLiteral("пароля нет"));
}

} // namespace

TestFileCheck::TestFileCheck(InstalledFonts &fonts)
    : m_fonts(fonts)
{ }

FileReport TestFileCheck::check(const QString &path)
{
    return check(path, path, TestFile::directoryOf(path));
}

FileReport TestFileCheck::check(const QString &path, const QString &shown, const QString &folder)
{
    FileReport report;
    report.path = shown;
    report.kind = FileReport::Kind::Test;

    RunState state;
    TestFile test;
    const TestFile::LoadResult result = test.load(path, state);
    if (!folder.isEmpty())
        test.TestDir = folder;
    inspect(report, result, test, state,
        [&test](const QString &picture) { return PictureFile::locate(test.TestDir, picture); });
    numberLines(report, path);
    report.sort();
    return report;
}

FileReport TestFileCheck::check(
    const QByteArray &bytes, const QString &shown, const PictureLookup &pictures)
{
    FileReport report;
    report.path = shown;
    report.kind = FileReport::Kind::Test;
    RunState state;
    TestFile test;
    const TestFile::LoadResult result = test.loadBytes(bytes, state);
    inspect(report, result, test, state, pictures);
    numberLines(report, bytes);
    report.sort();
    return report;
}

void TestFileCheck::inspect(FileReport &report, const TestFile::LoadResult &result,
    const TestFile &test, const RunState &state, const PictureLookup &pictures)
{
    Collector out { report };
    m_loaded = result.ok;
    for (const LoadFinding &found : result.findings) {
        Finding f = describeLoadFinding(found, FileReport::Kind::Test);
        f.offset = found.offset;
        report.add(f);
    }
    if (!result.ok)
        return;

    const int rows = state[RunState::QuestionCount].toIndex();
    const int ask = state[RunState::AskCount].toIndex();
    const qint64 askAt = test.fieldOffsets().header[RunState::AskCount];
    if (rows == 0) {
        out.add(Severity::Warning, "no-questions", Part::Questions,
            test.fieldOffsets().header[RunState::QuestionCount], 0,
            QStringLiteral("в тесте нет ни одного вопроса: запустить его нельзя"));
    } else if (ask > rows) {
        out.add(Severity::Warning, "ask-count-above-questions", Part::AskCount, askAt, 0,
            QStringLiteral("число задаваемых вопросов %1 больше числа вопросов теста (%2): "
                           "будет задано %2")
                .arg(ask)
                .arg(rows));
    }
    FontCheck fonts(m_fonts, out);
    for (int r = 1; r <= rows; ++r) {
        checkAnswers(test, r, out);
        fonts.check(test, r, TestFile::QuestionFont);
        fonts.check(test, r, TestFile::AnswerFont);
        // How a picture is fitted into its frame matters only where one is shown.
        if (test.isPictureQuestion(r) && checkPicture(test, r, pictures, out))
            checkPictureSize(test, r, out);
    }
    notes(state, test, out);
}
