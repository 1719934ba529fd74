#include "runner/LoadFindingText.h"

#include "core/RecordFile.h"
#include "core/RunState.h"
#include "runner/TestFile.h"

#include <cmath>

namespace {

using Kind = LoadFinding::Kind;
using Field = LoadFinding::Field;

QString headerName(int k)
{
    switch (k) {
    case RunState::QuestionCount:
        return QStringLiteral("число вопросов");
    case RunState::TimeLimit:
        return QStringLiteral("время на вопрос");
    case RunState::PasswordOn:
        return QStringLiteral("признак пароля");
    case RunState::AskCount:
        return QStringLiteral("число задаваемых вопросов");
    case RunState::CurrentRow:
        return QStringLiteral("начальный вопрос");
    default:
        break;
    }
    if (k >= RunState::PasswordCodes && k < RunState::PasswordCodes + RunState::PasswordLength)
        return QStringLiteral("код %1-го символа пароля").arg(k - RunState::PasswordCodes + 1);
    return QStringLiteral("значение заголовка %1").arg(k);
}

QString paramName(int c)
{
    switch (c) {
    case TestFile::RightAnswer:
        return QStringLiteral("правильный ответ");
    case TestFile::LastAnswerIndex:
        return QStringLiteral("число ответов без одного");
    case TestFile::QuestionFont:
        return QStringLiteral("шрифт вопроса");
    case TestFile::QuestionFontSize:
        return QStringLiteral("размер шрифта вопроса");
    case TestFile::QuestionColor:
        return QStringLiteral("цвет вопроса");
    case TestFile::AnswerFont:
        return QStringLiteral("шрифт ответов");
    case TestFile::AnswerFontSize:
        return QStringLiteral("размер шрифта ответов");
    case TestFile::AnswerColor:
        return QStringLiteral("цвет ответов");
    case TestFile::PictureHeight:
        return QStringLiteral("высота рисунка");
    case TestFile::PictureWidth:
        return QStringLiteral("ширина рисунка");
    case TestFile::QuestionKind:
        return QStringLiteral("вид вопроса");
    default:
        return QStringLiteral("параметр %1").arg(c);
    }
}

QString textName(int c)
{
    if (c == 0)
        return QStringLiteral("текст вопроса");
    if (c == 6)
        return QStringLiteral("имя файла рисунка");
    return QStringLiteral("ответ %1").arg(c);
}

QString fieldName(const LoadFinding &f)
{
    const QString question = QStringLiteral("вопрос %1, ").arg(f.question);
    switch (f.field) {
    case Field::None:
        return QString();
    case Field::Title:
        return QStringLiteral("название теста");
    case Field::Header:
        return headerName(f.index);
    case Field::Text:
        return question + textName(f.index);
    case Field::Param:
        return question + paramName(f.index);
    case Field::SubjectCount:
        return QStringLiteral("число предметов");
    case Field::SubjectName:
        return QStringLiteral("название предмета %1").arg(f.index);
    case Field::TestCount:
        return QStringLiteral("число тестов");
    case Field::TestTitle:
        return QStringLiteral("запись %1, название теста").arg(f.index);
    case Field::TestPath:
        return QStringLiteral("запись %1, путь к файлу теста").arg(f.index);
    case Field::TestSubject:
        return QStringLiteral("запись %1, номер предмета").arg(f.index);
    }
    return QString();
}

bool isPasswordCode(const LoadFinding &f)
{
    return f.field == Field::Header && f.index >= RunState::PasswordCodes
        && f.index < RunState::PasswordCodes + RunState::PasswordLength;
}

// The part of the test the finding is about, as the editor shows it.
void placeIn(Finding &out, const LoadFinding &f)
{
    using Part = Finding::Field;
    out.field = Part::None;
    out.answer = 0;
    switch (f.field) {
    case Field::Title:
        out.field = Part::Title;
        break;
    case Field::Header:
        if (f.index == RunState::QuestionCount)
            out.field = Part::Questions;
        else if (f.index == RunState::AskCount)
            out.field = Part::AskCount;
        else if (f.index == RunState::TimeLimit)
            out.field = Part::TimeLimit;
        else if (f.index == RunState::PasswordOn || isPasswordCode(f))
            out.field = Part::Password;
        break;
    case Field::Text:
        if (f.index == 0) {
            out.field = Part::QuestionText;
        } else if (f.index == TestFile::PictureColumn) {
            out.field = Part::Picture;
        } else {
            out.field = Part::Answer;
            out.answer = f.index;
        }
        break;
    case Field::Param:
        switch (f.index) {
        case TestFile::RightAnswer:
            out.field = Part::RightAnswer;
            break;
        case TestFile::QuestionFont:
        case TestFile::AnswerFont:
            out.field = Part::Font;
            break;
        case TestFile::PictureHeight:
        case TestFile::PictureWidth:
        case TestFile::QuestionKind:
            out.field = Part::Picture;
            break;
        default:
            out.field = Part::QuestionText;
            break;
        }
        break;
    default:
        break;
    }
}

Finding make(Finding::Severity severity, const char *code, const QString &message)
{
    Finding f;
    f.severity = severity;
    f.code = QString::fromLatin1(code);
    f.message = message;
    return f;
}

Finding readFailure(const LoadFinding &f)
{
    const QString field = fieldName(f);
    switch (f.status) {
    case RecordStatus::EndOfData:
        return make(Finding::Severity::Error, "cut-off",
            QStringLiteral("файл обрывается: нет поля «%1»").arg(field));
    case RecordStatus::NotANumber:
        return make(Finding::Severity::Error, "text-for-number",
            QStringLiteral("%1: здесь должно стоять число, а стоит текст").arg(field));
    case RecordStatus::UnclosedQuote:
        return make(Finding::Severity::Error, "unclosed-quote",
            QStringLiteral("%1: кавычка открыта и не закрыта до конца файла").arg(field));
    case RecordStatus::FieldTooLong:
        return make(Finding::Severity::Error, "field-too-long",
            QStringLiteral("%1: поле длиннее %2 символов")
                .arg(field)
                .arg(f.used > 0 ? qint64(f.used) : RecordReader::MaxFieldLength));
    case RecordStatus::OutOfRange:
        return make(Finding::Severity::Error, "number-out-of-range",
            QStringLiteral("%1: число вне допустимых пределов").arg(field));
    case RecordStatus::ReadError:
        return make(Finding::Severity::Error, "read-error",
            QStringLiteral("%1: ошибка чтения с диска").arg(field));
    default:
        return make(Finding::Severity::Error, "cannot-read",
            QStringLiteral("%1: поле не читается").arg(field));
    }
}

Finding cannotOpen(const LoadFinding &f)
{
    if (f.notRegular)
        return make(Finding::Severity::Error, "not-regular-file",
            QStringLiteral("это не обычный файл (папка, канал или устройство)"));
    if (f.missing)
        return make(Finding::Severity::Error, "file-missing", QStringLiteral("файл не найден"));
    return make(Finding::Severity::Error, "cannot-read",
        QStringLiteral("файл не удаётся открыть для чтения"));
}

} // namespace

QString numberText(double value)
{
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 7);
}

Finding describeLoadFinding(const LoadFinding &f, FileReport::Kind file)
{
    const QString field = fieldName(f);
    const bool list = file == FileReport::Kind::Catalogue;
    Finding out;
    switch (f.kind) {
    case Kind::CannotOpen:
        out = cannotOpen(f);
        break;
    case Kind::ReadFailed:
        out = readFailure(f);
        break;
    case Kind::TooManyQuestions:
        out = make(Finding::Severity::Error, "too-many-questions",
            QStringLiteral("%1: %2, а программа принимает не больше %3")
                .arg(field, numberText(f.found), numberText(f.used)));
        break;
    case Kind::RightAnswerNoRow:
        out = make(Finding::Severity::Error, "right-answer-no-row",
            QStringLiteral("%1: %2 не называет ни одного ответа (0 — первый ответ, 4 — пятый)")
                .arg(field, numberText(f.found)));
        break;
    case Kind::PasswordCodeUntypable:
        out = make(Finding::Severity::Error, "password-code-untypable",
            QStringLiteral("%1: такой символ нельзя набрать, и окно результата не закрылось бы "
                           "никогда")
                .arg(field));
        break;
    case Kind::ListPathTooDeep:
        out = make(Finding::Severity::Error, "catalogue-path-too-deep",
            QStringLiteral("%1: в пути больше %2 частей (папок, «.» и «..» и имени файла)")
                .arg(field, numberText(f.used)));
        break;
    case Kind::ListNoSubject:
        out = make(Finding::Severity::Error, "catalogue-no-subject",
            QStringLiteral("в списке нет ни одного предмета"));
        break;
    case Kind::BroughtIntoRange:
        // Password codes are never brought into range; were they, their values stay unsaid.
        out = make(Finding::Severity::Warning, "value-out-of-range",
            isPasswordCode(f) ? QStringLiteral("%1: значение вне допустимых пределов").arg(field)
                              : QStringLiteral("%1: в файле %2, программа берёт %3")
                                    .arg(field, numberText(f.found), numberText(f.used)));
        break;
    case Kind::NumberAsText:
        out = make(Finding::Severity::Warning, "number-for-text",
            QStringLiteral("%1: число без кавычек там, где должен стоять текст; если в файле "
                           "пропущено поле, все следующие поля сдвинулись")
                .arg(field));
        break;
    case Kind::RightAnswerHidden:
        out = make(Finding::Severity::Warning, "right-answer-hidden",
            QStringLiteral("%1: верен ответ %2, а показываются только ответы 1–%3: на вопрос "
                           "нельзя ответить верно")
                .arg(field, numberText(f.found + 1), numberText(f.used + 1)));
        break;
    case Kind::PictureOutsideFolder:
        out = make(Finding::Severity::Error, "picture-outside-folder",
            QStringLiteral("%1: «%2» ведёт за пределы папки теста (абсолютный путь, буква диска "
                           "или «..»): рисунок не будет показан, редактор не сохранит тест")
                .arg(field, f.text));
        break;
    case Kind::ListTestUnreadable:
        out = make(Finding::Severity::Warning, "catalogue-test-missing",
            QStringLiteral("запись %1: файл теста «%2» не найден или не читается; программа "
                           "предупредит об этом при каждом открытии списка")
                .arg(QString::number(f.index), f.text));
        break;
    case Kind::ListTitleDiffers:
        out = make(Finding::Severity::Warning, "catalogue-title-differs",
            QStringLiteral("%1: в списке тест назван «%2», а в его файле иначе; программа "
                           "заменит название и перепишет список")
                .arg(QStringLiteral("запись %1").arg(f.index), f.text));
        break;
    }
    if (list && out.severity == Finding::Severity::Error && f.kind != Kind::CannotOpen)
        out.message += QStringLiteral("; программа заменит такой список списком по умолчанию");
    out.question = f.field == Field::Text || f.field == Field::Param ? f.question : 0;
    placeIn(out, f);
    return out;
}
