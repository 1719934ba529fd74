#include "formats/QuizTest.h"

#include "core/Cp1251.h"
#include "formats/PictureSize.h"
#include "formats/PictureSource.h"
#include "formats/Replacements.h"
#include "runner/PictureFile.h"

#include <QMap>
#include <QRegularExpression>

namespace {

using QuizNotes::error;
using QuizNotes::warning;

// An inch is 1440 twips, and 1440 / 96 = 15.
constexpr int TwipsPerPixel = 15; // at 96 dots per inch

QString questionLabel(int number, const QuizQuestion &q)
{
    return QStringLiteral("вопрос %1 («%2»)").arg(number).arg(QuizTest::excerpt(q.text));
}

QString lackingCharacter(
    const QString &where, const QString &shown, const QuizTest::Options &options)
{
    const bool replacing = options.replace;
    const QString code
        = QStringLiteral("%1").arg(shown.toUcs4().value(0), 4, 16, QLatin1Char('0')).toUpper();
    QString replacement;
    const QString remedy = !replacing && Replacements::forCharacter(shown.at(0), &replacement)
        ? QStringLiteral("; %1 он будет заменён на «%2»").arg(options.replaceRemedy, replacement)
        : QStringLiteral(" и в таблице замен; замените его в исходном файле");
    return QStringLiteral("%1: символа «%2» (U+%3) нет в кодовой странице 1251%4")
        .arg(where, shown, code, remedy);
}

// A text as a test holds it: CR LF line breaks, guillemets for double quotes, characters the code
// page lacks replaced by the table when asked for, each replacement a warning; false (an error
// noted) when a character cannot be held.
bool fitText(QString &text, const QString &where, int line, int number,
    const QuizTest::Options &options, FormatNotes &notes)
{
    QString out;
    out.reserve(text.size());
    QMap<QChar, QString> replaced;
    bool ok = true;
    QSet<QChar> reported;
    const QString quoted = Replacements::guillemets(text);
    for (qsizetype i = 0; i < quoted.size(); ++i) {
        const QChar c = quoted.at(i);
        if (c == u'\n') {
            out += QStringLiteral("\r\n");
            continue;
        }
        if (c == u'\r')
            continue;
        if (c.isHighSurrogate() || c.isLowSurrogate() || Cp1251::codeOf(c) < 0) {
            QString replacement;
            if (options.replace && Replacements::forCharacter(c, &replacement)) {
                out += replacement;
                replaced.insert(c, replacement);
                continue;
            }
            ok = false;
            const QString shown
                = c.isHighSurrogate() && i + 1 < quoted.size() ? quoted.mid(i, 2) : QString(c);
            if (!reported.contains(c)) {
                reported.insert(c);
                notes.append(error(QStringLiteral("character-not-in-cp1251"),
                    lackingCharacter(where, shown, options), line, number));
            }
            if (c.isHighSurrogate())
                ++i;
            continue;
        }
        out += c;
    }
    for (auto it = replaced.cbegin(); it != replaced.cend(); ++it) {
        notes.append(warning(QStringLiteral("character-replaced"),
            QStringLiteral("%1: «%2» заменён на «%3»").arg(where, QString(it.key()), it.value()),
            line, number));
    }
    if (quoted != text) {
        notes.append(warning(QStringLiteral("quote-replaced"),
            QStringLiteral("%1: кавычки \" заменены на « и »: в тексте теста их быть не может")
                .arg(where),
            line, number));
    }
    text = out;
    return ok;
}

// Counts a fraction from 99.999 up as right, so that a value a hair under 100 after rounding still
// qualifies. hasWeights and the search for the right answer in toTest use the same threshold; the
// three must change together.
int rightCount(const QuizQuestion &q)
{
    int n = 0;
    for (const QuizAnswer &a : q.answers)
        n += a.fraction >= 99.999 ? 1 : 0;
    return n;
}

// Negative fractions count as weights too: answers of 100, -25 and 0 have one right answer and a
// weight.
bool hasWeights(const QuizQuestion &q)
{
    for (const QuizAnswer &a : q.answers) {
        if (a.fraction != 0 && a.fraction < 99.999)
            return true;
    }
    return false;
}

// Why a question is left out of a test, or empty when it is kept.
QString whyLeftOut(const QuizQuestion &q)
{
    if (q.kind == QuizQuestion::Kind::Other)
        return QStringLiteral("вопрос типа «%1», а тест держит только вопросы с выбором ответа")
            .arg(q.kindName);
    // Past the two tests on rights exactly one answer is right. toTest relies on this when it
    // searches for that answer without a bound.
    const int rights = rightCount(q);
    if (rights > 1)
        return QStringLiteral("верных ответов %1, а в тесте верен ровно один").arg(rights);
    // Fractions of 50 and 50 give no right answer but do have weights, so the note speaks of a
    // divided answer; 0 and 0 give the plain "no right answer".
    if (rights == 0) {
        return hasWeights(q) ? QStringLiteral("верный ответ разделён между несколькими ответами")
                             : QStringLiteral("нет верного ответа");
    }
    if (q.answers.size() < 2)
        return QStringLiteral("ответов %1, а нужно от 2 до 5").arg(q.answers.size());
    if (q.answers.size() > 5)
        return QStringLiteral("ответов %1, а в тесте их не больше 5").arg(q.answers.size());
    return QString();
}

// The picture of row r of a test, read from inside its folder; a warning when there is none.
void addPicture(const TestFile &test, int r, const PictureLookup &lookup, PictureSource &pictures,
    QuizQuestion &q, FormatNotes &notes)
{
    const QString name = test.text(r, TestFile::PictureColumn);
    QString why;
    const PictureFile found = !PictureSource::staysInside(name) ? PictureFile()
        : lookup                                                ? lookup(name)
                 : PictureFile::locate(test.TestDir, name);
    if (!PictureSource::staysInside(name) || found.state == PictureFile::State::OutsideFolder) {
        why = QStringLiteral("путь ведёт за пределы папки теста");
    } else {
        QByteArray bytes;
        if (found.state == PictureFile::State::Missing) {
            notes.append(warning(QStringLiteral("picture-missing"),
                QStringLiteral("вопрос %1: нет файла рисунка «%2»: вопрос перенесён без него")
                    .arg(r)
                    .arg(name),
                0, r));
        } else if (found.state == PictureFile::State::NotRegular) {
            why = QStringLiteral("это не обычный файл");
        } else {
            const PictureSource::Outcome got = pictures.readFound(found.path, bytes, why);
            const qsizetype cut = qMax(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
            if (got == PictureSource::Outcome::Read)
                q.pictures.append({ name.mid(cut + 1), bytes });
            else if (got == PictureSource::Outcome::Missing)
                why = QStringLiteral("файл пропал, пока его читали");
        }
    }
    if (!why.isEmpty()) {
        notes.append(warning(QStringLiteral("picture-refused"),
            QStringLiteral("вопрос %1: рисунок «%2» не прочитан: %3; вопрос перенесён без него")
                .arg(r)
                .arg(name, why),
            0, r));
    }
}

} // namespace

namespace QuizTest {

QString excerpt(const QString &text)
{
    // Line breaks and runs of blanks become single spaces, so that the excerpt fits in a one-line
    // message. A text of 41 characters is cut to 40 and gets the ellipsis.
    const QString flat = text.simplified();
    return flat.size() <= 40 ? flat : flat.left(40) + QStringLiteral("…");
}

QString safeFileName(const QString &name, const QByteArray &bytes, QSet<QString> &used)
{
    QString file = name.mid(qMax(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
    for (QChar &c : file) {
        static const QString forbidden = QStringLiteral("<>:\"/\\|?*");
        if (c.unicode() < 32 || forbidden.contains(c) || Cp1251::codeOf(c) < 0 || c.isSurrogate())
            c = u'_';
    }
    const qsizetype dot = file.lastIndexOf(u'.');
    QString base = dot > 0 ? file.left(dot) : file;
    QString extension = dot > 0 ? file.mid(dot + 1).toLower() : QString();
    const QString byBytes = PictureSize::extension(bytes);
    if (extension.isEmpty() || extension.size() > 5)
        extension = byBytes.isEmpty() ? QStringLiteral("bin") : byBytes;
    base = base.left(64);
    while (base.endsWith(u'.') || base.endsWith(u' '))
        base.chop(1);
    base = base.trimmed();
    if (base.isEmpty())
        base = QStringLiteral("рисунок");
    // Windows takes a device name before any dot for the device ("nul.tar.png" is NUL), and
    // drops the blanks that end it: every dotted part is looked at.
    static const QRegularExpression reserved(
        QStringLiteral("^(con|prn|aux|nul|com[0-9]|lpt[0-9]|conin\\$|conout\\$) *$"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList parts = base.split(u'.');
    for (QString &part : parts) {
        if (reserved.match(part).hasMatch())
            part.prepend(u'_');
    }
    base = parts.join(u'.');
    QString candidate = base + u'.' + extension;
    for (int n = 2; used.contains(candidate.toLower()); ++n)
        candidate = QStringLiteral("%1-%2.%3").arg(base).arg(n).arg(extension);
    used.insert(candidate.toLower());
    return candidate;
}

QString safeFolderName(const QString &name)
{
    // Nothing is in use yet, so no number is added to the name.
    QSet<QString> none;
    // The added ".x" becomes the extension, so a dot in the folder name survives: "Тест 1.2" goes
    // in as "Тест 1.2.x" and loses only the last two characters again.
    const QString file = safeFileName(name + QStringLiteral(".x"), QByteArray(), none);
    return file.left(file.size() - 2);
}

bool toTest(const Quiz &quiz, const Options &options, Test &out, FormatNotes &notes)
{
    bool ok = true;
    bool feedback = false, generalFeedback = false, tags = false, weights = false;
    int kept = 0;
    int overflow = 0;
    QSet<QString> usedNames;
    for (int i = 0; i < quiz.questions.size(); ++i) {
        const QuizQuestion &q = quiz.questions.at(i);
        const int number = i + 1;
        const QString why = whyLeftOut(q);
        if (!why.isEmpty()) {
            notes.append(warning(QStringLiteral("question-left-out"),
                QStringLiteral("%1 не вошёл в тест: %2").arg(questionLabel(number, q), why), q.line,
                number));
            continue;
        }
        if (kept == TestFile::MaxRows) {
            ++overflow;
            continue;
        }
        const QString label = questionLabel(number, q);
        QString text = q.text;
        QStringList answers;
        bool fits = fitText(text, label, q.line, number, options, notes);
        for (int a = 0; a < q.answers.size(); ++a) {
            QString answer = q.answers.at(a).text;
            fits = fitText(answer, QStringLiteral("%1, ответ %2").arg(label).arg(a + 1), q.line,
                       number, options, notes)
                && fits;
            answers << answer;
        }
        if (!fits) {
            ok = false;
            continue;
        }
        bool tooLong = !TestFile::textFits(text);
        for (const QString &a : answers)
            tooLong = tooLong || !TestFile::textFits(a);
        if (tooLong) {
            notes.append(warning(QStringLiteral("question-left-out"),
                QStringLiteral("%1 не вошёл в тест: текст длиннее %2 знаков")
                    .arg(label)
                    .arg(TestFile::MaxTextLength),
                q.line, number));
            continue;
        }
        feedback = feedback || q.feedback;
        generalFeedback = generalFeedback || q.generalFeedback;
        tags = tags || q.tags;
        weights = weights || hasWeights(q);

        const int row = ++kept;
        auto &texts = out.file.QuestionTexts;
        auto &params = out.file.QuestionParams[size_t(row)];
        texts.set(row, 0, text);
        for (int a = 0; a < answers.size(); ++a)
            texts.set(row, a + 1, answers.at(a));
        int right = 0;
        while (q.answers.at(right).fraction < 99.999)
            ++right;
        params[TestFile::RightAnswer] = float(right);
        params[TestFile::LastAnswerIndex] = float(answers.size() - 1);
        params[TestFile::QuestionFont] = 1;
        params[TestFile::QuestionFontSize] = 12;
        params[TestFile::AnswerFont] = 1;
        params[TestFile::AnswerFontSize] = 10;

        for (const QString &missing : q.missingPictures) {
            notes.append(warning(QStringLiteral("picture-missing"),
                QStringLiteral("%1: рисунок «%2» не найден: вопрос перенесён без него")
                    .arg(label, missing),
                q.line, number));
        }
        for (const QuizPictureRefused &refused : q.refusedPictures) {
            notes.append(warning(QStringLiteral("picture-refused"),
                QStringLiteral("%1: рисунок «%2» не прочитан: %3; вопрос перенесён без него")
                    .arg(label, refused.name, refused.why),
                q.line, number));
        }
        if (q.pictures.size() > 1) {
            notes.append(warning(QStringLiteral("pictures-more-than-one"),
                QStringLiteral("%1: рисунков %2, а в тесте у вопроса один: взят первый")
                    .arg(label)
                    .arg(q.pictures.size()),
                q.line, number));
        }
        if (!q.pictures.isEmpty()) {
            const QuizPicture &p = q.pictures.first();
            const QSize size = PictureSize::pixels(p.bytes);
            if (!size.isValid()) {
                notes.append(warning(QStringLiteral("picture-unreadable"),
                    QStringLiteral("%1: «%2» не рисунок в формате PNG, JPEG, GIF или BMP: вопрос "
                                   "перенесён без него")
                        .arg(label, p.name),
                    q.line, number));
            } else {
                const QString name
                    = options.pictureFolder + u'/' + safeFileName(p.name, p.bytes, usedNames);
                out.pictures.append({ name, p.bytes });
                texts.set(row, TestFile::PictureColumn, name);
                params[TestFile::QuestionKind] = 1;
                params[TestFile::PictureHeight] = float(qMin(size.height() * TwipsPerPixel, 32767));
                params[TestFile::PictureWidth] = float(qMin(size.width() * TwipsPerPixel, 32767));
            }
        }
    }
    if (overflow > 0) {
        notes.append(warning(QStringLiteral("too-many-questions"),
            QStringLiteral("подходящих вопросов больше %1: в тест вошли первые %1, ещё %2 не вошли")
                .arg(TestFile::MaxRows)
                .arg(overflow)));
    }
    const auto dropped = [&notes](bool any, const char *code, const QString &what) {
        if (any) {
            notes.append(warning(QString::fromLatin1(code),
                QStringLiteral("%1 в тест не переносятся и отброшены").arg(what)));
        }
    };
    dropped(feedback, "feedback-dropped", QStringLiteral("отзывы на ответы"));
    dropped(generalFeedback, "general-feedback-dropped", QStringLiteral("общие отзывы к вопросам"));
    dropped(tags, "tags-dropped", QStringLiteral("метки (теги) вопросов"));
    dropped(weights, "weights-dropped", QStringLiteral("частичные оценки неверных ответов (веса)"));

    QString title = !options.title.isEmpty() ? options.title
        : !quiz.category.isEmpty()           ? quiz.category
                                             : options.fallbackTitle;
    if (title.size() > TestFile::MaxTextLength)
        title.truncate(TestFile::MaxTextLength);
    ok = fitText(title, QStringLiteral("название теста"), 0, 0, options, notes) && ok;
    out.file.TestTitle = title;

    if (kept == 0 && ok) {
        notes.append(error(QStringLiteral("no-question-fits"),
            QStringLiteral("ни один вопрос файла не подходит для теста")));
        ok = false;
    }
    int ask = options.askCount > 0 ? options.askCount : kept;
    if (ask > kept && kept > 0) {
        notes.append(warning(QStringLiteral("ask-more-than-questions"),
            QStringLiteral("задано задавать %1 вопросов, а в тесте их %2: будут заданы все %2")
                .arg(ask)
                .arg(kept)));
        ask = kept;
    }
    auto &h = out.header.TestSettings;
    h[1] = GeneralValue::number(1);
    h[RunState::QuestionCount] = GeneralValue::number(kept);
    h[3] = GeneralValue::number(0);
    h[RunState::TimeLimit] = GeneralValue::number(options.timeLimit);
    h[RunState::PasswordOn] = GeneralValue::number(options.password.isEmpty() ? 0 : 1);
    const QString padded = options.password.leftJustified(RunState::PasswordLength, u' ', true);
    for (int k = 0; k < RunState::PasswordLength; ++k)
        h[size_t(RunState::PasswordCodes + k)] = GeneralValue::number(Cp1251::codeOf(padded.at(k)));
    h[RunState::AskCount] = GeneralValue::number(qMax(ask, 1));
    h[RunState::CurrentRow] = GeneralValue::number(1);
    return ok;
}

Quiz fromTest(
    const TestFile &test, const RunState &header, FormatNotes &notes, const PictureLookup &lookup)
{
    Quiz quiz;
    quiz.category = test.TestTitle;
    PictureSource pictures(test.TestDir);
    const int rows = header[RunState::QuestionCount].toIndex();
    for (int r = 1; r <= rows && r <= TestFile::MaxRows; ++r) {
        QuizQuestion q;
        q.text = test.text(r, 0);
        q.text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        const int last = int(test.param(r, TestFile::LastAnswerIndex));
        const int right = int(test.param(r, TestFile::RightAnswer));
        if (right > last) {
            notes.append(warning(QStringLiteral("question-left-out"),
                QStringLiteral("вопрос %1 («%2») не перенесён: его верный ответ %3 не показывается "
                               "(ответов %4)")
                    .arg(r)
                    .arg(excerpt(q.text))
                    .arg(right + 1)
                    .arg(last + 1),
                0, r));
            continue;
        }
        for (int a = 0; a <= last; ++a) {
            QString text = test.text(r, a + 1);
            text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            q.answers.append({ text, a == right ? 100.0 : 0.0 });
        }
        if (test.isPictureQuestion(r))
            addPicture(test, r, lookup, pictures, q, notes);
        quiz.questions.append(q);
    }
    return quiz;
}

// Independent of fromTest: it reads only the header, so the caller decides whether the target
// format needs these notes.
void notesForHeader(const RunState &header, FormatNotes &notes)
{
    const int rows = header[RunState::QuestionCount].toIndex();
    const int time = header[RunState::TimeLimit].toIndex();
    if (time > 0) {
        notes.append(warning(QStringLiteral("time-limit-dropped"),
            QStringLiteral("ограничение времени (%1 с на вопрос) в этот формат не переносится")
                .arg(time)));
    }
    const int ask = header[RunState::AskCount].toIndex();
    // Asking as many questions as there are loses nothing, so only a smaller number is noted.
    if (ask < rows) {
        notes.append(warning(QStringLiteral("ask-count-dropped"),
            QStringLiteral("число задаваемых вопросов (%1 из %2) в этот формат не переносится")
                .arg(ask)
                .arg(rows)));
    }
    if (header[RunState::PasswordOn] == 1) {
        notes.append(warning(QStringLiteral("password-dropped"),
            QStringLiteral("пароль теста в этот формат не переносится")));
    }
}

} // namespace QuizTest
