#pragma once

#include "journal/JournalRecord.h"

#include <QTimeZone>

// The records the journal-stress helper appends: record n of a writer named tag, of a length
// that varies from one to the next (some hundred bytes to some kilobytes) and with fields that
// need quoting, so that a kill lands in lines of every size.
inline JournalRecord journalStressRecord(const QString &tag, int n)
{
    JournalRecord r;
    const QDateTime start(QDate(2026, 9, 1), QTime(8, 30), QTimeZone(3 * 3600));
    r.started = start.addSecs(n);
    r.ended = start.addSecs(n + 600);
    r.computer = tag;
    r.login = QStringLiteral("ученик");
    r.student = tag + QLatin1Char(' ') + QString::number(n);
    r.className = QStringLiteral("5А");
    r.testTitle = QStringLiteral("Тест; \"кавычки\" ").repeated(1 + n % 97);
    r.testFile = QStringLiteral("/srv/тесты/t.tst");
    r.sha256 = QString(64, QLatin1Char('a'));
    r.asked = 10;
    r.right = n % 11;
    r.grade = 2 + n % 4;
    r.wrongQuestions = { 1 + n % 50 };
    r.ending = RunEnding::Finished;
    return r;
}
