#pragma once

#include "models/dsp/Lanes.h"
#include "models/framework/AmpSkeleton.h"
#include "models/framework/IAudioProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

// What the tape delay and the plate reverb share: values that glide toward their targets in about 0.1 s, the
// fade of the whole output when the stage is switched on or off, and the guards that keep a stored value or a
// sample rate from reaching outside a buffer or letting a decaying tail turn into denormals.
namespace EffectCommon
{
// Rates outside this range make no sense for an audio device and would leave the buffers (or the reverb's
// filters, which need their cut-offs below Nyquist) unusable.
constexpr float MIN_RATE = 8000.0f;
constexpr float MAX_RATE = 384000.0f;

// A rate limited to the usable range; one that is not a number keeps the rate in use.
inline float usableRate (float requested, float current) noexcept
{
    if (std::isnan (requested))
        return current;
    return requested < MIN_RATE ? MIN_RATE : (requested > MAX_RATE ? MAX_RATE : requested);
}

// A stored knob value limited to 0..1; NaN counts as 0.
inline float unitRange (float v) noexcept { return v >= 0.0f ? (v <= 1.0f ? v : 1.0f) : 0.0f; }

// Tails decay geometrically; below -300 dB they are cut to 0 before they become denormals.
constexpr float TINY = 1.0e-15f;
inline float flushTiny (float v) noexcept { return (v < TINY && v > -TINY) ? 0.0f : v; }
inline Lanes::Float4 flushTiny (Lanes::Float4 v) noexcept
{
    const Lanes::Float4 tiny = Lanes::broadcast (TINY);
    return ((v < tiny) & (v > -tiny)) ? Lanes::Float4 {} : v;
}
} // namespace EffectCommon

// A value that covers a change proportionally: each block start sets a step of (target - value) * c, the value
// moves by it every sample and ends on the target rather than pass it.
struct GlidingValue
{
    // Closer to the target than this, the value is put on it: a glide toward 0 would otherwise creep through
    // the denormals for ever.
    static constexpr float SNAP = 1.0e-9f;

    float target;
    float value;
    float step = 0.0f;

    void startBlock (float c) noexcept
    {
        const float distance = target - value;
        if (distance < SNAP && distance > -SNAP)
            value = target;
        step = (target - value) * c;
        // A step below half a unit in the last place leaves the value where it is: the glide has stalled short
        // of its target for good, so it is put there.
        if (value + step == value)
        {
            value = target;
            step = 0.0f;
        }
    }

    inline void advance() noexcept
    {
        if (step == 0.0f)
            return;
        value += step;
        if (step > 0.0f ? value > target : value < target)
            value = target;
    }

    // n samples of advance(), the value after each one written out.
    void run (float* out, int n) noexcept
    {
        if (step == 0.0f)
        {
            Lanes::fill (out, n, value);
            return;
        }
        GlidingValue v = *this;
        for (int i = 0; i < n; ++i)
        {
            v.advance();
            out[i] = v.value;
        }
        value = v.value;
    }
};

// The fade of the delay's and the reverb's whole output: 256 samples in or out when the foot switch changes,
// and a fade-out at whose end a new sample rate is applied. A switch from another thread is queued and taken at
// the next block start, so the fade state has one owner.
class EffectFade
{
public:
    // What a sample puts out: the processed pair times the gain, the dry input, or silence.
    enum class Output : unsigned char
    {
        processed,
        dry,
        silence
    };

    void setWord (int word) noexcept { footSwitch.set (word); }
    void initWord (int word) noexcept { footSwitch.reset (word); } // no fade
    int word() const noexcept { return footSwitch.word(); }
    float gain() const noexcept { return state.gain; }

    // At a block start, or wherever no block runs.
    void applyRequest() noexcept
    {
        if (! footSwitch.takeRequest())
            return;
        if (IAudioProcessor::isActiveWord (footSwitch.word()))
        {
            state.gain = 0.0f;
            state.fadeIn = true;
            state.fadeOut = false;
        }
        else
            startFadeOut();
    }

    void startFadeOut() noexcept
    {
        state.gain = 1.0f;
        state.fadeOut = true;
        state.fadeIn = false;
    }

    // Up to n samples: what each puts out and the gain after its step. Stops after the sample on which a
    // fade-out ends (ended is then set: the caller applies a pending rate there) and returns the count.
    int run (bool active, int n, Output* outputs, float* gains, bool& ended) noexcept
    {
        ended = false;
        if (! state.fadeIn && ! state.fadeOut)
        {
            std::fill (outputs, outputs + n, active ? Output::processed : Output::dry);
            Lanes::fill (gains, n, state.gain);
            return n;
        }
        State s = state;
        int i = 0;
        while (i < n && ! ended)
        {
            outputs[i] = s.step (active, ended);
            gains[i] = s.gain;
            ++i;
        }
        state = s;
        return i;
    }

    // What n samples put out, in place in the processed pairs, by what run() said for each and its gain.
    static void select (const Output* outputs, const float* gains, float* left, float* right, const float* dryL,
                        const float* dryR, int n) noexcept
    {
        // Usually every sample of a run is processed: then all it takes is the gain.
        if (std::all_of (outputs, outputs + n, [] (Output o) { return o == Output::processed; }))
        {
            Lanes::forLanes (n, true, [&] (auto lanes, int k) {
                const auto g = Lanes::load (gains + k, lanes);
                Lanes::store (left + k, Lanes::load (left + k, lanes) * g);
                Lanes::store (right + k, Lanes::load (right + k, lanes) * g);
            });
            return;
        }
        for (int k = 0; k < n; ++k)
        {
            switch (outputs[k])
            {
                case Output::processed:
                    left[k] *= gains[k];
                    right[k] *= gains[k];
                    break;
                case Output::dry:
                    left[k] = dryL[k];
                    right[k] = dryR[k];
                    break;
                default:
                    left[k] = 0.0f;
                    right[k] = 0.0f;
                    break;
            }
        }
    }

private:
    struct State
    {
        float gain = 1.0f;
        bool fadeIn = false;
        bool fadeOut = false;

        inline Output step (bool active, bool& ended) noexcept
        {
            if (fadeOut)
            {
                gain -= 0.00390625f;
                if (gain >= 0.0f)
                    return Output::processed;
                gain = 0.0f;
                fadeOut = false;
                ended = true;
                if (! active)
                    return Output::dry;
                fadeIn = true;
                return Output::silence;
            }
            if (fadeIn)
            {
                gain += 0.00390625f;
                if (gain >= 1.0f)
                {
                    gain = 1.0f;
                    fadeIn = false;
                }
            }
            return active ? Output::processed : Output::dry;
        }
    };

    FootSwitch footSwitch;
    State state;
};

// n samples from one buffer to another (they may overlap); in place there is nothing to do.
inline void copySamples (const float* from, float* to, int n) noexcept
{
    if (from != to && n > 0)
        std::memmove (to, from, sizeof (float) * static_cast<size_t> (n));
}

// Channel state of the delay and the reverb: 3 both channels, 2 the first only (the second passes), 1 the second
// only (the first passes), anything else silence. left and right are what the stage puts out for n samples.
inline void routeEffectOutput (char channelState, const float* left, const float* right, const float* in1,
                               const float* in2, float* out1, float* out2, int n) noexcept
{
    switch (channelState)
    {
        case 3:
            copySamples (left, out1, n);
            copySamples (right, out2, n);
            break;
        case 2:
            copySamples (in2, out2, n);
            copySamples (left, out1, n);
            break;
        case 1:
            copySamples (in1, out1, n);
            copySamples (right, out2, n);
            break;
        default:
            std::fill (out1, out1 + n, 0.0f);
            std::fill (out2, out2 + n, 0.0f);
            break;
    }
}
