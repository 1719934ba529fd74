#pragma once

#include "core/LoadFinding.h"
#include "core/RecordFile.h"
#include "runner/TextTable.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>

class DialogServices;
namespace Platform {
class DataPathLookup;
}
struct RunState;

// The tables a test window owns, filled once from its test file, and their loader.
// A test file holds: the title; twelve header values (into the window's TestSettings slots 1 to
// 12); then
// the seven texts of every question row; then the eleven numbers of every question row.
class TestFile
{
public:
    static constexpr int MaxRows = 50;
    static constexpr int TextColumns = 7; // 0 question, 1..5 answers, 6 picture file name
    static constexpr int PictureColumn = 6;
    static constexpr int ParamColumns = 12; // 1..11 used
    static_assert(TextTable::Rows == MaxRows + 1 && TextTable::Columns == TextColumns);
    static constexpr int HeaderCount = 12;
    // The longest title, question or answer the test window shows. Every text is shown whole in
    // a text box, and at the largest font each character may fill a line of its own: showing a
    // question, laying it out again and moving on must each stay under a tenth of a second
    // (measured by bench_question_display). A longer text loads whole, with a finding, and is
    // shown cut at this length (shownText). The separate editor program's boxes hold as much.
    static constexpr qsizetype MaxTextLength = 6144;

    enum Param : int {
        RightAnswer = 1,
        LastAnswerIndex,
        QuestionFont,
        QuestionFontSize,
        QuestionColor,
        AnswerFont,
        AnswerFontSize,
        AnswerColor,
        PictureHeight,
        PictureWidth,
        QuestionKind,
    };

    // Where a load stopped, for the callers' diagnostics and the tests, and everything the load
    // met on the way: the reason for a refusal (the last finding) and each value it took other
    // than as written. The program looks only at ok.
    struct LoadResult
    {
        bool ok = false;
        RecordStatus status = RecordStatus::Ok;
        int row = 0; // question row being read when it failed (0 outside the rows)
        LoadFindings findings;
        explicit operator bool() const { return ok; }
    };

    // Where each field of the loaded file began, in bytes from its start (0 for fields not read):
    // the checker names the line of a field with it.
    struct FieldOffsets
    {
        std::array<qint64, HeaderCount + 1> header {};
        std::array<std::array<qint64, TextColumns>, MaxRows + 1> texts {};
        std::array<std::array<qint64, ParamColumns>, MaxRows + 1> params {};
    };

    QString TestTitle;
    QString TestPath;
    QString TestDir;
    // The SHA-256 of the bytes the last load took the test from, in lower-case hex: the whole
    // file as it was opened, read through the same opening. Empty for a file longer than
    // MaxHashedBytes (no test is near that size), which is not read to its end for it. A test
    // read whole in one read keeps its bytes, and they are hashed only when this is first asked
    // (a run that nobody records never asks).
    QString sha256() const;
    static constexpr qint64 MaxHashedBytes = 64LL * 1024 * 1024;
    TextTable QuestionTexts;
    std::array<std::array<float, ParamColumns>, MaxRows + 1> QuestionParams {};
    std::array<int16_t, MaxRows + 1> QuestionOrder {};

    // Reads the test file at path (the TestFilePath handed over), its header into run. On
    // failure shows "Невозможно открыть файл!" and returns false; the caller then does not show
    // the test window and the program goes on.
    [[nodiscard]] bool OpenFile(const QString &path, RunState &run, DialogServices &dialogs);

    // The same load without any message. The header is written only when the whole file was
    // read, so a bad file leaves run and the tables as they were. A header value that
    // the program uses as a number (all but values 1 and 3) given as a quoted text fails the
    // load; QuestionCount is rounded halves to even before the rows are read.
    [[nodiscard]] LoadResult load(const QString &path, RunState &run);
    // Loads from bytes in memory (fuzzing); TestPath and TestDir are left alone.
    [[nodiscard]] LoadResult loadBytes(const QByteArray &bytes, RunState &run);

    // Opens a test file for reading: the path as given first; only when that fails, the path as
    // files from Windows name it (backslashes, letter case: Platform::resolveDataPath), which
    // costs a look at every folder on the way (a lookup given remembers what it saw, for many
    // paths).
    [[nodiscard]] static RecordStatus openReader(
        RecordReader &reader, const QString &path, Platform::DataPathLookup *lookup = nullptr);
    // The title alone, the first field of the file openReader opens, as a reader reads it. The
    // usual title, whole in the file's first bytes, takes one small read and no reader.
    [[nodiscard]] static RecordStatus readTitle(
        const QString &path, QString &title, Platform::DataPathLookup *lookup = nullptr);
    // The existence test of the open commands: openReader, and the file closed again at once.
    static bool canOpen(const QString &path);

    float param(int row, Param p) const;
    QString text(int row, int column) const { return QuestionTexts.text(row, column); }
    const FieldOffsets &fieldOffsets() const;
    // A question with a picture: QuestionKind exactly 1 (the load makes every other value 0).
    bool isPictureQuestion(int row) const { return param(row, QuestionKind) == 1; }

    // The title and the question and answer texts (column 0 to 5) each within MaxTextLength; a
    // longer one loads with a finding (TextBeyondDisplay) and is shown cut. The picture's file
    // name is a path fragment and is not bounded here.
    static bool textFits(QStringView text) { return text.size() <= MaxTextLength; }
    // What the test window shows of a title, question or answer: at most MaxTextLength
    // characters.
    static QString shownText(const QString &text)
    {
        return textFits(text) ? text : text.left(MaxTextLength);
    }

    // A password code that some key types: a character of the code page, not a control code
    // (0 to 31, 127), not 152, which the code page leaves empty, and not the no-break space
    // (160) or the soft hyphen (173), which no key types. The blank (32) pads short passwords.
    static bool isTypablePasswordCode(double code);
    // The no-break space (160) and the soft hyphen (173): no key of their own, yet typed on
    // Windows as Alt+0160 and Alt+0173. A test whose password holds them loads, with a finding.
    static bool isHardToTypePasswordCode(double code) { return code == 160 || code == 173; }

    // Font number of a question to font name: 1 "Arial Cyr", 2 "MS Sans Serif",
    // 3 "Times New Roman", anything else the empty text.
    static QString NameFont(double number);

    // The directory part of a path, up to and including its last '\' or '/'; empty without one.
    static QString directoryOf(const QString &path);

private:
    LoadResult read(RecordReader &reader, RunState &run);
    // read(), and on success the hash set from every byte of the data.
    LoadResult readHashed(RecordReader &reader, RunState &run);
    // read() from bytes held whole, and on success those bytes kept for sha256().
    LoadResult readWhole(const QByteArray &bytes, RunState &run);
    // The check after the read: out-of-range values clamped, or a failed load where the test
    // cannot be taken sensibly (the rules are listed where it is defined).
    static bool bringIntoRange(std::array<GeneralValue, HeaderCount + 1> &header, TestFile &next,
        int rows, const FieldOffsets &at, LoadResult &result);

    // Shared, not copied: they never change after the load that took them, and a window's test
    // never needs them.
    std::shared_ptr<const FieldOffsets> m_offsets;
    // The bytes of the last load while their hash is not yet worked out (null once it is, or
    // when the load hashed as it read), and the hash.
    mutable QByteArray m_loadedBytes;
    mutable QString m_sha256;
};
