#pragma once

// Running the message loop in tests without guessing how long anything takes: a test waits for what it expects
// (a message handled, a condition holding), with an upper bound generous enough for a sanitizer build on a machine
// shared with many other processes. A fixed wait is either too long or, on a busy machine, too short.

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace testloop
{
// Long enough for any machine; only a real fault reaches it.
constexpr int GENEROUS_MS = 30000;

// Runs the message loop until the condition holds or the time is up; whether it holds.
inline bool runUntil (const std::function<bool()>& condition, int timeoutMs = GENEROUS_MS)
{
    auto* messages = juce::MessageManager::getInstance();
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return condition();
        messages->runDispatchLoopUntil (2);
    }
    return true;
}

// Runs the message loop until every message posted before the call has been handled, and then, round by round,
// what those posted in turn (a command that refreshes knobs posts their notifications), and until `settled` holds
// when given. The queue is first in, first out: once a marker posted last has run, all before it have.
inline bool deliverPosted (const std::function<bool()>& settled = {}, int rounds = 3)
{
    for (int round = 0; round < rounds; ++round)
    {
        const auto reached = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([reached] { *reached = true; });
        if (! runUntil ([&] { return *reached && (! settled || settled()); }))
            return false;
    }
    return true;
}
} // namespace testloop
