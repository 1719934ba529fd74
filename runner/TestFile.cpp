#include "runner/TestFile.h"

#include "core/DialogServices.h"
#include "core/GlobalModul.h"
#include "platform/Platform.h"

namespace {

TestFile::LoadResult failure(RecordStatus status, int row = 0)
{
    TestFile::LoadResult result;
    result.status = status;
    result.row = row;
    return result;
}

} // namespace

bool TestFile::OpenFile(GlobalModul &state, DialogServices &dialogs)
{
    if (load(state))
        return true;
    dialogs.message(QStringLiteral("Невозможно открыть файл!"), DialogServices::Icon::Error,
        DialogServices::Buttons::Ok, QStringLiteral("Ошибка в файле теста"));
    return false;
}

TestFile::LoadResult TestFile::load(GlobalModul &state)
{
    TestPath = state.TestFilePath;
    const QString dir = directoryOf(TestPath);
    if (!dir.isEmpty())
        TestDir = dir;
    RecordReader reader;
    // A path in this system's own form is opened as it is; only a path that fails is looked
    // for the way test files from Windows name them (backslashes, letter case).
    RecordStatus opened = reader.open(TestPath);
    if (opened != RecordStatus::Ok) {
        const QString resolved = Platform::resolveDataPath(TestPath);
        if (resolved != TestPath)
            opened = reader.open(resolved);
    }
    if (opened != RecordStatus::Ok)
        return failure(opened);
    return read(reader, state);
}

TestFile::LoadResult TestFile::loadBytes(const QByteArray &bytes, GlobalModul &state)
{
    RecordReader reader;
    reader.openBytes(bytes);
    return read(reader, state);
}

TestFile::LoadResult TestFile::read(RecordReader &reader, GlobalModul &state)
{
    // Everything is read into a copy first; the window's tables and the shared header change
    // only when the whole file has been read.
    TestFile next;
    std::array<GeneralValue, HeaderCount + 1> header {};
    RecordStatus status = reader.readText(next.TestTitle);
    if (status != RecordStatus::Ok)
        return failure(status);
    for (int k = 1; k <= HeaderCount; ++k) {
        status = reader.readValue(header[size_t(k)]);
        if (status != RecordStatus::Ok)
            return failure(status);
    }

    // Header values 1 and 3 are held unused; every other one is used as a number.
    for (int k = 2; k <= HeaderCount; ++k) {
        if (k != 3 && header[size_t(k)].isText())
            return failure(RecordStatus::NotANumber);
    }

    // Rows 1 to QuestionCount, the count rounded like every whole number taken from the header,
    // so that the run asks from exactly the rows read here. A row above the table's last fails.
    const int questionCount = header[GlobalModul::QuestionCount].toIndex();
    for (int r = 1; r <= questionCount; ++r) {
        if (r > MaxRows)
            return failure(RecordStatus::OutOfRange, r);
        for (int c = 0; c < TextColumns; ++c) {
            status = reader.readText(next.QuestionTexts[size_t(r)][size_t(c)]);
            if (status != RecordStatus::Ok)
                return failure(status, r);
        }
    }
    for (int r = 1; r <= questionCount; ++r) {
        if (r > MaxRows)
            return failure(RecordStatus::OutOfRange, r);
        for (int c = 1; c < ParamColumns; ++c) {
            status = reader.readFloat(next.QuestionParams[size_t(r)][size_t(c)]);
            if (status != RecordStatus::Ok)
                return failure(status, r);
        }
    }

    TestTitle = std::move(next.TestTitle);
    QuestionTexts = std::move(next.QuestionTexts);
    QuestionParams = next.QuestionParams;
    for (int k = 1; k <= HeaderCount; ++k)
        state.TestSettings[size_t(k)] = header[size_t(k)];
    LoadResult result;
    result.ok = true;
    return result;
}

float TestFile::param(int row, Param p) const
{
    if (row < 0 || row > MaxRows)
        return 0.0f;
    return QuestionParams[size_t(row)][size_t(p)];
}

const QString &TestFile::text(int row, int column) const
{
    static const QString none;
    if (row < 0 || row > MaxRows || column < 0 || column >= TextColumns)
        return none;
    return QuestionTexts[size_t(row)][size_t(column)];
}

QString TestFile::NameFont(double number)
{
    if (number == 1)
        return QStringLiteral("Arial Cyr");
    if (number == 2)
        return QStringLiteral("MS Sans Serif");
    if (number == 3)
        return QStringLiteral("Times New Roman");
    return QString();
}

QString TestFile::directoryOf(const QString &path)
{
    const qsizetype cut
        = qMax(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return cut < 0 ? QString() : path.left(cut + 1);
}
