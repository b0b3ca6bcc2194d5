#pragma once

#include "IAudioProcessor.h"

#include <atomic>
#include <cstring>

// A value that glides toward its target by 0.0001 per processed sample.
struct SmoothedValue
{
    static constexpr float STEP = 0.0001f;

    float target = 0.0f;
    float value = 0.0f;

    // One step; true while the value has still not arrived, which is when dependent coefficients are rebuilt.
    inline bool step()
    {
        if (value < target)
        {
            value += STEP;
            if (value >= target)
                value = target;
        }
        else if (value > target)
        {
            value -= STEP;
            if (value <= target)
                value = target;
        }
        return value != target;
    }
};

// The foot-switch word as the other threads see it. A change of bits 28 to 31 is queued and the audio thread
// turns it into a fade at its next block, so the fade state has one owner.
class FootSwitch
{
public:
    int word() const { return storedWord.load (std::memory_order_relaxed); }

    // False when bits 28 to 31 are unchanged: such a word is not even stored.
    bool set (int w)
    {
        const auto old = static_cast<unsigned int> (storedWord.load (std::memory_order_relaxed));
        if ((old >> 28) == (static_cast<unsigned int> (w) >> 28))
            return false;
        storedWord.store (w, std::memory_order_relaxed);
        requests.fetch_add (1, std::memory_order_release);
        return true;
    }

    // Stores a word without starting a fade and drops any switch still waiting.
    void reset (int w)
    {
        storedWord.store (w, std::memory_order_relaxed);
        handled = requests.load (std::memory_order_acquire);
    }

    // True once per batch of switches made since the last call.
    bool takeRequest()
    {
        const unsigned int r = requests.load (std::memory_order_acquire);
        if (r == handled)
            return false;
        handled = r;
        return true;
    }

private:
    std::atomic<int> storedWord { 0 };
    std::atomic<unsigned int> requests { 0 };
    unsigned int handled = 0;
};

// What every amplifier-style model shares: raw values stored as they come and turned into targets at each
// block start, the foot switch with its fades, the sample rate that waits for the end of a fade-out, and the
// routing that writes the processed sample to one output and a faded copy to the other.
//
// Derived supplies:
//   static const char* const PARAM_NAMES[];  (PARAM_COUNT names)
//   void deriveTargets (const float* raw);    // every target, presence included
//   void computeCoefficients();               // every coefficient set for the rate in force
//   void blockStart();                        // e.g. the presence section following its target
//   void stepSmoothing();                     // one smoothing step, with the rebuilds it calls for
//   float processSample (float x);            // the chain, output gain included
template <class Derived, int PARAM_COUNT>
class AmpSkeleton : public IAudioProcessor
{
public:
    void audioInit (float rate, float* values, char newChannelState, int footWord, char newTrailState) override
    {
        channelState = newChannelState;
        footSwitch.reset (footWord);
        trailState = newTrailState;
        pendingSamplerate = rate;
        samplerate = rate;
        if (values != nullptr)
            self().deriveTargets (values);
        self().computeCoefficients();
    }

    void audioProcess (const float* in1, const float* in2, float* out1, float* out2, int count) override
    {
        float raw[PARAM_COUNT];
        for (int i = 0; i < PARAM_COUNT; ++i)
            raw[i] = params[i].load (std::memory_order_relaxed);
        self().deriveTargets (raw);
        self().blockStart();
        applyFootSwitchRequest();
        if (count <= 0)
            return;

        const int word = footSwitch.word();
        const bool active = isActiveWord (word);
        const bool second = channelState == 1;
        const float* in = second ? in2 : in1;
        float* out = second ? out2 : out1;
        float* copy = second ? out1 : out2;

        for (int i = 0; i < count; ++i)
        {
            if (! active && fadeGain == 0.0f && ! fadeOut)
            {
                out1[i] = in1[i];
                out2[i] = in2[i];
                continue;
            }
            self().stepSmoothing();
            out[i] = self().processSample (in[i]);
            fadeStep (active);
            copy[i] = out[i] * fadeGain;
        }
    }

    // Only called while no block runs, so the fade state can be set here directly.
    void setSamplerate (float rate) override
    {
        applyFootSwitchRequest();
        pendingSamplerate = rate;
        fadeGain = 1.0f;
        fadeOut = true;
        fadeIn = false;
    }

    float getSamplerate() override { return samplerate; }
    void setChannelState (char state) override { channelState = state; }
    char getChannelState() override { return channelState; }
    void setSwitchFootState (int word) override { footSwitch.set (word); }
    int getSwitchFootState() override { return footSwitch.word(); }
    void setTrailState (char state) override { trailState = state; }
    char getTrailState() override { return trailState; }

    void setParameter (int index, float value) override
    {
        if (index >= 0 && index < PARAM_COUNT)
            params[index].store (value, std::memory_order_relaxed);
    }

    float getParameter (int index) override
    {
        return index >= 0 && index < PARAM_COUNT ? params[index].load (std::memory_order_relaxed) : 0.0f;
    }

    int getParamNum() override { return PARAM_COUNT; }

    void getParamName (int index, char* text) override
    {
        if (index >= 0 && index < PARAM_COUNT && text != nullptr)
            std::strcpy (text, Derived::PARAM_NAMES[index]);
    }

    void getParamDisplay (int index, char* text) override { getParamName (index, text); }

    float getFadeGain() const { return fadeGain; }

protected:
    // Hooks with nothing to do for models without presence, smoothing or rebuilds.
    void blockStart() {}
    void stepSmoothing() {}

    float samplerate = 44100.0f;
    std::atomic<float> params[PARAM_COUNT] {};
    char channelState = 3;
    char trailState = 0;
    bool fadeIn = false;
    bool fadeOut = false;
    float pendingSamplerate = 44100.0f;
    float fadeGain = 1.0f;

private:
    Derived& self() { return static_cast<Derived&> (*this); }

    void applyFootSwitchRequest()
    {
        if (! footSwitch.takeRequest())
            return;
        if (isActiveWord (footSwitch.word()))
        {
            fadeGain = 0.0f;
            fadeIn = true;
            fadeOut = false;
        }
        else
        {
            fadeGain = 1.0f;
            fadeOut = true;
            fadeIn = false;
        }
    }

    inline void fadeStep (bool active)
    {
        if (fadeOut)
        {
            fadeGain -= 0.00390625f;
            if (fadeGain < 0.0f)
            {
                fadeGain = 0.0f;
                fadeOut = false;
                if (samplerate != pendingSamplerate)
                {
                    samplerate = pendingSamplerate;
                    self().computeCoefficients();
                }
                if (active)
                    fadeIn = true;
            }
        }
        else if (fadeIn)
        {
            fadeGain += 0.00390625f;
            if (fadeGain >= 1.0f)
            {
                fadeGain = 1.0f;
                fadeIn = false;
            }
        }
    }

    FootSwitch footSwitch;
};
