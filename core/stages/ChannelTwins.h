#pragma once

#include <cstring>

// Whether a two-channel stage may work its second channel as a copy of the first. From a mono input both channels
// mostly carry the same samples: a stage whose channels hold one response and one history then gives both the
// same output, so it works the first channel only and copies it. The second channel's history is left behind
// meanwhile; before the channels part the stage gives it the first's, so the output is always exactly what
// working both channels gives.
class ChannelTwins
{
public:
    // Both channels' histories were just cleared.
    void reset() noexcept { state = State::equal; }

    // Before a block: true when it may be worked on the first channel alone and copied to the second, which needs
    // the same samples in both channels and the same response on both. The second's history is behind from then on.
    bool shareBlock (const float* first, const float* second, int n, bool sameResponse) noexcept
    {
        if (! enabled || state == State::apart || ! sameResponse
            || std::memcmp (first, second, sizeof (float) * (size_t) n) != 0)
            return false;
        state = State::behind;
        return true;
    }

    // Before a block worked on both channels: true when the second channel must first take over the first's
    // history. Both are worked separately from here until the next reset.
    bool part() noexcept
    {
        const bool behind = state == State::behind;
        state = State::apart;
        return behind;
    }

    // The stage's convolvers start afresh on a new response, its filters keep their histories: true when the
    // second channel's filters must take over the first's, after which both channels are equal again.
    bool responseReplaced() noexcept
    {
        if (state != State::behind)
            return false;
        state = State::equal;
        return true;
    }

    // True after a block worked on the first channel alone, until the channels part or a reset.
    bool isSharing() const noexcept { return state == State::behind; }

    // Off, every block is worked on both channels; tests compare the two ways.
    bool enabled = true;

private:
    enum class State
    {
        equal,  // both histories the same
        behind, // the second's history stands where the first's stood when sharing began
        apart   // the histories differ
    };
    State state = State::equal;
};
