#include "editor/AutosaveFormat.h"

#include "platform/FileEntry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace AutosaveFormat {

namespace {

const QString FormatName = QStringLiteral("erudan-autosave");
constexpr int Version = 1;

// Fifty questions of seven texts at their longest, each character escaped at six bytes, and
// room for the rest: a copy beyond it was not written by the editor.
constexpr qint64 MaxCopyBytes = 32LL * 1024 * 1024;

QJsonValue valueOf(const GeneralValue &v)
{
    switch (v.kind()) {
    case GeneralValue::Kind::Number:
        return v.toDouble();
    case GeneralValue::Kind::Text:
        return v.textValue();
    case GeneralValue::Kind::Empty:
        break;
    }
    return QJsonValue(QJsonValue::Null);
}

std::optional<GeneralValue> generalOf(const QJsonValue &v)
{
    if (v.isNull())
        return GeneralValue();
    if (v.isDouble() && std::isfinite(v.toDouble()))
        return GeneralValue::number(v.toDouble());
    if (v.isString())
        return GeneralValue::text(v.toString());
    return std::nullopt;
}

std::optional<EditableQuestion> questionOf(const QJsonObject &o)
{
    const QJsonArray texts = o.value(QStringLiteral("texts")).toArray();
    const QJsonArray params = o.value(QStringLiteral("params")).toArray();
    if (texts.size() != TestFile::TextColumns || params.size() != TestFile::ParamColumns)
        return std::nullopt;
    EditableQuestion q;
    for (int i = 0; i < TestFile::TextColumns; ++i) {
        if (!texts[i].isString())
            return std::nullopt;
        q.texts[size_t(i)] = texts[i].toString();
    }
    for (int i = 0; i < TestFile::ParamColumns; ++i) {
        // Within the range of the float it is kept in: a double beyond it has no float.
        const double param = params[i].toDouble();
        if (!params[i].isDouble() || !std::isfinite(param)
            || std::abs(param) > double(std::numeric_limits<float>::max()))
            return std::nullopt;
        q.params[size_t(i)] = float(param);
    }
    // The editor indexes the answer rows by these two.
    const float last = q.params[TestFile::LastAnswerIndex];
    const float right = q.params[TestFile::RightAnswer];
    if (last != std::floor(last) || last < EditableTest::MinAnswers - 1
        || last > EditableTest::MaxAnswers - 1 || right != std::floor(right) || right < 0
        || right > last)
        return std::nullopt;
    return q;
}

} // namespace

QByteArray bytes(const EditableTest &test)
{
    QJsonArray header;
    for (const GeneralValue &v : test.header)
        header.append(valueOf(v));
    QJsonArray questions;
    for (const EditableQuestion &q : test.questions) {
        QJsonArray texts;
        for (const QString &t : q.texts)
            texts.append(t);
        QJsonArray params;
        // A float widens to a double exactly, and JSON writes the double in its shortest form.
        for (float p : q.params)
            params.append(double(p));
        questions.append(QJsonObject {
            { QStringLiteral("texts"), texts }, { QStringLiteral("params"), params } });
    }
    const QJsonObject copy { { QStringLiteral("format"), FormatName },
        { QStringLiteral("version"), Version }, { QStringLiteral("title"), test.title },
        { QStringLiteral("header"), header }, { QStringLiteral("askAll"), test.askAll },
        { QStringLiteral("questions"), questions } };
    return QJsonDocument(copy).toJson(QJsonDocument::Indented);
}

std::optional<EditableTest> read(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    const QJsonObject copy = document.object();
    if (error.error != QJsonParseError::NoError
        || copy.value(QStringLiteral("format")).toString() != FormatName
        || copy.value(QStringLiteral("version")).toInt() != Version
        || !copy.value(QStringLiteral("title")).isString())
        return std::nullopt;
    EditableTest test = EditableTest::blank();
    test.title = copy.value(QStringLiteral("title")).toString();
    test.askAll = copy.value(QStringLiteral("askAll")).toBool(true);
    const QJsonArray header = copy.value(QStringLiteral("header")).toArray();
    if (header.size() != int(test.header.size()))
        return std::nullopt;
    for (int i = 0; i < header.size(); ++i) {
        const std::optional<GeneralValue> v = generalOf(header[i]);
        if (!v)
            return std::nullopt;
        test.header[size_t(i)] = *v;
    }
    const QJsonArray questions = copy.value(QStringLiteral("questions")).toArray();
    if (questions.size() > TestFile::MaxRows)
        return std::nullopt;
    for (const auto &v : questions) {
        const std::optional<EditableQuestion> q = questionOf(v.toObject());
        if (!q)
            return std::nullopt;
        test.questions.append(*q);
    }
    return test;
}

std::optional<EditableTest> readFile(const QString &path)
{
    const std::unique_ptr<QFile> file = Platform::openRegularFile(path);
    if (!file || file->size() > MaxCopyBytes)
        return std::nullopt;
    return read(file->read(MaxCopyBytes + 1));
}

} // namespace AutosaveFormat
