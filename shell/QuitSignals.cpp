#include "shell/QuitSignals.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace
{
// The pipe's write end for the handler; -1 while no QuitSignals lives.
std::atomic<int> signalPipe { -1 };
static_assert (std::atomic<int>::is_always_lock_free, "the handler may only touch a lock-free atomic");

// Async-signal-safe: one write, errno kept. A full pipe already holds a request, so a failed write loses nothing.
extern "C" void writeSignalToPipe (int signal)
{
    const int savedErrno = errno;
    const int fd = signalPipe.load();
    if (fd >= 0)
    {
        const auto byte = (unsigned char) signal;
        [[maybe_unused]] const auto written = ::write (fd, &byte, 1);
    }
    errno = savedErrno;
}
} // namespace

QuitSignals::QuitSignals (std::function<void (int)> callback) : onSignal (std::move (callback))
{
    JUCE_ASSERT_MESSAGE_THREAD
    jassert (signalPipe.load() < 0); // one at a time

    int ends[2];
    if (::pipe2 (ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    readEnd = ends[0];
    writeEnd = ends[1];
    signalPipe = writeEnd;

    juce::LinuxEventLoop::registerFdCallback (readEnd, [this] (int) { readPending(); });

    // Replaces the framework's own SIGINT handler, which ends the event loop without the quit request. A SIGTERM or
    // SIGHUP that the program was started with ignored (nohup) stays ignored.
    struct sigaction action = {};
    action.sa_handler = writeSignalToPipe;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < SIGNALS.size(); ++i)
    {
        sigaction (SIGNALS[i], nullptr, &previous[i]);
        taken[i] = SIGNALS[i] == SIGINT || previous[i].sa_handler != SIG_IGN;
        if (taken[i])
            sigaction (SIGNALS[i], &action, nullptr);
    }
}

QuitSignals::~QuitSignals()
{
    if (! isActive())
        return;

    for (size_t i = 0; i < SIGNALS.size(); ++i)
        if (taken[i])
            sigaction (SIGNALS[i], &previous[i], nullptr);
    signalPipe = -1;

    juce::LinuxEventLoop::unregisterFdCallback (readEnd);
    ::close (readEnd);
    ::close (writeEnd);
}

void QuitSignals::readPending()
{
    // Several signals waiting make one request.
    int last = 0;
    unsigned char bytes[16];
    for (;;)
    {
        const auto count = ::read (readEnd, bytes, sizeof (bytes));
        if (count > 0)
            last = bytes[count - 1];
        else if (count < 0 && errno == EINTR)
            continue;
        else
            break;
    }

    if (last != 0 && onSignal)
        onSignal (last);
}
