/*
 * Keeps a test as a list of questions that can be edited, and converts it from and to the tables
 * of TestFile and RunState. fromLoaded() makes the copy, the setters change it while keeping
 * dependent values in step, and toTables() writes it back with the question count and the number
 * asked worked out afresh. Questions and answers count from 0 here, while table rows count from 1.
 */
#include "runner/EditableTest.h"

#include "core/Cp1251.h"
#include "core/RunState.h"

namespace {

constexpr int Blank = 32;

// Font numbers, sizes and colours of the sample tests' questions.
constexpr float ArialCyr = 1;
constexpr float QuestionSize = 12;
constexpr float AnswerSize = 10;

// Values of different kinds are unequal even if they would convert to the same number.
bool sameValue(const GeneralValue &a, const GeneralValue &b)
{
    if (a.kind() != b.kind())
        return false;
    return a.isText() ? a.textValue() == b.textValue() : a.toDouble() == b.toDouble();
}

} // namespace

EditableQuestion EditableQuestion::blank()
{
    EditableQuestion q;
    q.params[TestFile::RightAnswer] = 0;
    // The index is the answer count less one, so 1 gives two answers, both still empty; the right
    // one is the first.
    q.params[TestFile::LastAnswerIndex] = 1;
    q.params[TestFile::QuestionFont] = ArialCyr;
    q.params[TestFile::QuestionFontSize] = QuestionSize;
    q.params[TestFile::QuestionColor] = 0;
    q.params[TestFile::AnswerFont] = ArialCyr;
    q.params[TestFile::AnswerFontSize] = AnswerSize;
    q.params[TestFile::AnswerColor] = 0;
    return q;
}

void EditableQuestion::setAnswerCount(int count)
{
    count = qBound(EditableTest::MinAnswers, count, EditableTest::MaxAnswers);
    // Answer i is kept in texts[1 + i]. Dropped answers are cleared so that their text does not
    // come back when the count grows again.
    for (int i = count; i < EditableTest::MaxAnswers; ++i)
        texts[size_t(1 + i)].clear();
    params[TestFile::LastAnswerIndex] = float(count - 1);
    // A right answer that was cut off moves to the last one kept: right 4 with count 3 becomes 2.
    if (right() >= count)
        params[TestFile::RightAnswer] = float(count - 1);
}

void EditableQuestion::removeAnswer(int i)
{
    const int count = answerCount();
    // At the minimum count, or for an index outside the answers, nothing changes.
    if (count <= EditableTest::MinAnswers || i < 0 || i >= count)
        return;
    // Closes the gap: removing answer 1 of 4 moves texts[3] to texts[2] and texts[4] to texts[3],
    // and texts[4] is then cleared.
    for (int k = i; k < count - 1; ++k)
        texts[size_t(1 + k)] = texts[size_t(2 + k)];
    texts[size_t(count)].clear();
    const int r = right();
    // The right answer follows its text: removing answer 1 turns right 3 into 2. If the right
    // answer itself goes, the first one takes its place.
    if (r > i)
        params[TestFile::RightAnswer] = float(r - 1);
    else if (r == i)
        params[TestFile::RightAnswer] = 0;
    params[TestFile::LastAnswerIndex] = float(count - 2);
}

void EditableQuestion::setPicture(const QString &name, int heightTwips, int widthTwips)
{
    texts[TestFile::PictureColumn] = name;
    // An empty name means no picture, and both sizes become 0 whatever was passed.
    const bool on = !name.isEmpty();
    params[TestFile::QuestionKind] = on ? 1 : 0;
    params[TestFile::PictureHeight] = on ? float(heightTwips) : 0;
    params[TestFile::PictureWidth] = on ? float(widthTwips) : 0;
}

EditableTest EditableTest::blank()
{
    EditableTest t;
    t.header[1] = GeneralValue::number(1);
    t.header[RunState::QuestionCount] = GeneralValue::number(0);
    t.header[3] = GeneralValue::number(0);
    t.header[RunState::TimeLimit] = GeneralValue::number(0);
    t.header[RunState::PasswordOn] = GeneralValue::number(0);
    for (int k = 0; k < RunState::PasswordLength; ++k)
        t.header[size_t(RunState::PasswordCodes + k)] = GeneralValue::number(Blank);
    // One is also the least that askCount() gives while all questions are asked, even with an
    // empty list.
    t.header[RunState::AskCount] = GeneralValue::number(1);
    t.header[RunState::CurrentRow] = GeneralValue::number(1);
    return t;
}

EditableTest EditableTest::fromLoaded(const TestFile &test, const RunState &run)
{
    EditableTest t;
    t.title = test.TestTitle;
    for (int k = 1; k <= TestFile::HeaderCount; ++k)
        t.header[size_t(k)] = run.TestSettings[size_t(k)];
    const int rows = run[RunState::QuestionCount].toIndex();
    for (int r = 1; r <= rows; ++r) {
        EditableQuestion q;
        for (int c = 0; c < TestFile::TextColumns; ++c)
            q.texts[size_t(c)] = test.text(r, c);
        q.params = test.QuestionParams[size_t(r)];
        t.questions.append(q);
    }
    // A number asked equal to the row count is taken as "all", so it then follows the list as
    // questions are added or removed.
    t.askAll = run[RunState::AskCount].toIndex() == rows;
    return t;
}

void EditableTest::toTables(TestFile &test, RunState &run) const
{
    test.TestTitle = title;
    for (int k = 1; k <= TestFile::HeaderCount; ++k)
        run.TestSettings[size_t(k)] = header[size_t(k)];
    // These two come after the header copy, which would otherwise put back the counts held in
    // header.
    run[RunState::QuestionCount] = GeneralValue::number(questions.size());
    run[RunState::AskCount] = GeneralValue::number(askCount());
    for (int r = 0; r < questions.size() && r < TestFile::MaxRows; ++r) {
        for (int c = 0; c < TestFile::TextColumns; ++c)
            test.QuestionTexts.set(r + 1, c, questions[r].texts[size_t(c)]);
        test.QuestionParams[size_t(r + 1)] = questions[r].params;
    }
}

int EditableTest::askCount() const
{
    if (askAll)
        return qMax(1, int(questions.size()));
    return header[RunState::AskCount].toIndex();
}

void EditableTest::setAskCount(int count)
{
    // With 10 questions, 0 or 10 and above means all, while 4 is stored as 4.
    askAll = count <= 0 || count >= questions.size();
    header[RunState::AskCount]
        = GeneralValue::number(askAll ? qMax(1, int(questions.size())) : count);
}

QString EditableTest::password() const
{
    if (!passwordOn())
        return QString();
    QByteArray codes;
    for (int k = 0; k < RunState::PasswordLength; ++k)
        codes += char(header[size_t(RunState::PasswordCodes + k)].toIndex());
    QString text = Cp1251::decode(codes);
    // Short passwords are stored padded with blanks, so "ab" and three blanks reads back as "ab".
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

void EditableTest::setPassword(const QString &text)
{
    const QByteArray codes = Cp1251::encode(text.left(MaxPasswordLength));
    // An empty text turns the password off and leaves blanks in all the code slots.
    header[RunState::PasswordOn] = GeneralValue::number(text.isEmpty() ? 0 : 1);
    for (int k = 0; k < RunState::PasswordLength; ++k) {
        // Going through uchar keeps codes above 127 positive: where char is signed, 192 would
        // otherwise become -64.
        const int code = k < codes.size() ? int(uchar(codes[k])) : Blank;
        header[size_t(RunState::PasswordCodes + k)] = GeneralValue::number(code);
    }
}

bool EditableTest::operator==(const EditableTest &o) const
{
    if (title != o.title || questions != o.questions || askAll != o.askAll)
        return false;
    // Slot 0 is skipped, as in the copying loops, which also start at 1.
    for (size_t k = 1; k < header.size(); ++k) {
        if (!sameValue(header[k], o.header[k]))
            return false;
    }
    return true;
}
