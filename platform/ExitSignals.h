#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace Platform {

// The system's requests that the program end (SIGTERM at a logout or shutdown, SIGHUP when its
// terminal or session goes, SIGINT), turned into a signal of the event loop, so that the
// program ends as its own "Выход" does, recording what is in progress. Nothing on Windows, where
// the session's end comes to the windows (QGuiApplication::commitDataRequest).
class ExitSignals final : public QObject
{
    Q_OBJECT
public:
    explicit ExitSignals(QObject *parent = nullptr);
    ~ExitSignals() override;
    Q_DISABLE_COPY_MOVE(ExitSignals)

Q_SIGNALS:
    void exitAsked();

private:
    QSocketNotifier *m_notifier = nullptr;
};

// Calls `last` when the process ends through exit() while this is kept (the toolkit ends so when
// it loses its display), so that what is in progress is recorded; at most one is kept at a time.
class LastWords
{
public:
    explicit LastWords(std::function<void()> last);
    ~LastWords();
    LastWords(const LastWords &) = delete;
    LastWords &operator=(const LastWords &) = delete;
};

} // namespace Platform
