#pragma once

#include "journal/LiveStatus.h"
#include "platform/TrustedFile.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The class as its computers tell it now: each status file of the journal folder's live folder
// read (small files, through the capped reader: no link followed, no pipe waited on), one row
// per computer. A computer whose file has not changed for SilentSeconds is silent; one whose
// file its login does not own, or that names another computer, is doubtful.
class ClassLive
{
public:
    using Clock = std::function<QDateTime()>;
    static constexpr int SilentSeconds = 30;

    struct Row
    {
        QString computer; // as the file is named
        LiveStatus status; // as read, when read
        bool read = false;
        bool silent = false;
        QString doubt; // why the row is not to be taken as it stands, in Russian; empty if none
    };

    explicit ClassLive(Clock clock = [] { return QDateTime::currentDateTime(); });

    // The rows of the journal folder's live folder, by computer name.
    QList<Row> poll(const QString &journalFolder);

private:
    struct Seen
    {
        QDateTime written; // as the file said
        QDateTime changedAt; // by this clock
    };
    Clock m_clock;
    QHash<QString, Seen> m_seen;
    Platform::LoginOwners m_owners;
};
