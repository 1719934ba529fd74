#pragma once

#include "journal/JournalRecord.h"

#include <QByteArray>
#include <QHash>
#include <QString>

// The journal's file form: UTF-8 with a byte-order mark, one record a line ended by CR LF, ';'
// between the fields, quoted as RFC 4180 where a field needs it, and a Russian header row, so
// that the file opens with the Cyrillic right in a spreadsheet. A line break inside a field is
// written as a blank: a record is always one physical line, so that a line cut short by a kill
// is told by its missing end and never mistaken for the start of another record.
namespace JournalCsv {

constexpr int FieldCount = 19;
// Lines written before the answers were kept have the first fifteen fields only; those written
// before the leaves and resumes were kept, the first sixteen.
constexpr int OldFieldCount = 15;
constexpr int AnswersFieldCount = 16;
// Longer lines are no record of ours (the longest fields are a title of 6144 characters, as the
// test window shows it, and a 4096-character path) and are skipped unread.
constexpr qsizetype MaxLineBytes = 64 * 1024;

// The byte-order mark and the header row, ended by CR LF.
QByteArray fileStart();
// One whole line, ended by CR LF; with as many fields as the record was read with (without the
// answers' field when they are unknown, without the leaves and resumes when those are).
QByteArray line(const JournalRecord &record);

enum class LineStatus { Record, Header, Bad };
struct Parsed
{
    LineStatus status = LineStatus::Bad;
    QString reason; // for a bad line, in Russian
};
// One line without its end (CR LF or LF). Fields past the nineteenth are ignored, as a later
// version may add some; a line of fifteen is read with its answers unknown, one of sixteen with
// its leaves and resumes unknown; seventeen or eighteen fields are no line of ours.
Parsed parseLine(QByteArrayView bytes, JournalRecord &out);

// The texts of the records read, each kept once: a year of a school names a few hundred
// computers, classes, tests and students, so its records share one copy of each text, and a
// text met again is not decoded again.
class TextPool
{
public:
    // The text of UTF-8 bytes; false when they are no UTF-8 the pool can take as it stands.
    bool text(QByteArrayView utf8, QString &out);
    // The same, as normalClassName() makes it.
    bool className(QByteArrayView utf8, QString &out);

private:
    bool lookUp(QHash<QByteArray, QString> &in, QByteArrayView utf8, bool asClass, QString &out);
    // A folder written by a class may name a new student in every line: past this many texts
    // they are decoded each time and not kept.
    static constexpr qsizetype MaxTexts = 200000;
    QHash<QByteArray, QString> m_texts;
    QHash<QByteArray, QString> m_classes;
};
// parseLine() above, reading the lines as written (the fields split once, the times read by
// hand, the texts taken from the pool); any other line goes the whole way above, so both agree
// on every line.
Parsed parseLine(QByteArrayView bytes, JournalRecord &out, TextPool &pool);

// A time as written ("2026-09-01T08:30:05+03:00" or "…Z"), read without the toolkit's
// calendars; any other form as QDateTime::fromString(…, Qt::ISODate) reads it.
bool parseTime(QByteArrayView text, QDateTime &out);

// The "Ответы" field: "вопрос:ответ:секунды" for each question asked, single spaces between.
QString answersText(const QList<JournalAnswer> &answers);
bool parseAnswers(const QString &text, QList<JournalAnswer> &out);

// The fields of a line as RFC 4180 reads them, ';' between them; false for an unclosed quote.
bool splitFields(QStringView text, QStringList &fields);

} // namespace JournalCsv
