#pragma once

#include <juce_events/juce_events.h>

#include <array>
#include <csignal>
#include <functional>

// SIGINT, SIGTERM and SIGHUP (Ctrl+C, the system's request to end, a closed terminal) as a quit request on the
// message thread, so that they end the program the way its close button does: dialogs dismissed, the sound and
// the settings saved. The handler only writes the signal's number into a pipe; the message loop watches the pipe
// and calls `onSignal` there. A SIGTERM or SIGHUP that is ignored when it is made (a program started with nohup)
// is left ignored. One at a time in a process; the handlers found before are put back when it goes.
class QuitSignals
{
public:
    static constexpr std::array<int, 3> SIGNALS { SIGINT, SIGTERM, SIGHUP };

    // Message thread, once the message manager exists.
    explicit QuitSignals (std::function<void (int signal)> onSignal);
    ~QuitSignals();

    // Whether the handlers are in place (a pipe could be made).
    bool isActive() const noexcept { return readEnd >= 0; }

private:
    void readPending();

    std::function<void (int)> onSignal;
    int readEnd = -1, writeEnd = -1;
    std::array<struct sigaction, SIGNALS.size()> previous {};
    std::array<bool, SIGNALS.size()> taken {};

    JUCE_DECLARE_NON_COPYABLE (QuitSignals)
};
