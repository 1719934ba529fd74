#include "platform/ExitSignals.h"

#include <QSocketNotifier>

#include <cstdlib>
#include <utility>

#ifndef Q_OS_WIN
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace Platform {

namespace {

#ifndef Q_OS_WIN
int g_pipe[2] = { -1, -1 };

// Only what a signal handler may do: one byte to the event loop.
void onSignal(int)
{
    const char byte = 1;
    const ssize_t written = ::write(g_pipe[0], &byte, 1);
    (void)written; // a full pipe already holds the request
}
#endif

std::function<void()> &lastWords()
{
    static std::function<void()> last;
    return last;
}

void sayLastWords()
{
    if (std::function<void()> last = std::exchange(lastWords(), nullptr))
        last();
}

} // namespace

ExitSignals::ExitSignals(QObject *parent)
    : QObject(parent)
{
#ifndef Q_OS_WIN
    if (g_pipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0)
        return;
    ::fcntl(g_pipe[0], F_SETFL, O_NONBLOCK);
    ::fcntl(g_pipe[1], F_SETFL, O_NONBLOCK);
    m_notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        while (::read(g_pipe[1], bytes, sizeof bytes) > 0) { }
        Q_EMIT exitAsked();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : { SIGTERM, SIGHUP, SIGINT })
        sigaction(s, &action, nullptr);
#endif
}

ExitSignals::~ExitSignals()
{
#ifndef Q_OS_WIN
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int s : { SIGTERM, SIGHUP, SIGINT })
        sigaction(s, &action, nullptr);
#endif
}

LastWords::LastWords(std::function<void()> last)
{
    // The keeper first, so that it is still there when the process ends.
    static const bool registered = (lastWords(), std::atexit(sayLastWords) == 0);
    if (registered)
        lastWords() = std::move(last);
}

LastWords::~LastWords()
{
    lastWords() = nullptr;
}

} // namespace Platform
