#pragma once

#include "models/dsp/SmoothedValue.h"
#include "models/framework/IAudioProcessor.h"

#include <atomic>
#include <cstring>

// The foot-switch word as the other threads see it. A change of bits 28 to 31 is queued and the audio thread
// turns it into a fade at its next block, so the fade state has one owner.
class FootSwitch
{
public:
    int word() const noexcept { return storedWord.load (std::memory_order_relaxed); }

    // False when bits 28 to 31 are unchanged: such a word is not even stored.
    bool set (int w) noexcept
    {
        const auto old = static_cast<unsigned int> (storedWord.load (std::memory_order_relaxed));
        if ((old >> 28) == (static_cast<unsigned int> (w) >> 28))
            return false;
        storedWord.store (w, std::memory_order_relaxed);
        requests.fetch_add (1, std::memory_order_release);
        return true;
    }

    // Stores a word without starting a fade and drops any switch still waiting.
    void reset (int w) noexcept
    {
        storedWord.store (w, std::memory_order_relaxed);
        handled = requests.load (std::memory_order_acquire);
    }

    // True once per batch of switches made since the last call.
    bool takeRequest() noexcept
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

// What every model on the skeleton shares, whichever way it is driven: raw values stored as they come, the foot
// switch with its 256-sample fades, the sample rate that waits for the end of a fade-out, and the cutting of a
// block into runs of processed samples.
//
// The fade and bypass decisions never depend on the audio, so a block is cut into runs of samples that are all
// processed under the same coefficients; the model then works a whole run at once (see Stages.h).
//
// Derived supplies:
//   static const char* const PARAM_NAMES[];      (PARAM_COUNT names)
template <class Derived, int PARAM_COUNT>
class ModelSkeleton : public IAudioProcessor
{
public:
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

    float getFadeGain() const noexcept { return fadeGain; }

protected:
    static constexpr int MAX_RUN = 256;

    // What audioInit stores before the model derives its targets: no fade starts and the fade state is kept.
    void storeInit (float rate, char newChannelState, int footWord, char newTrailState)
    {
        channelState = newChannelState;
        footSwitch.reset (footWord);
        trailState = newTrailState;
        pendingSamplerate = rate;
        samplerate = rate;
    }

    void readParams (float* raw) const noexcept
    {
        for (int i = 0; i < PARAM_COUNT; ++i)
            raw[i] = params[i].load (std::memory_order_relaxed);
    }

    void applyFootSwitchRequest() noexcept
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

    // One stretch of a block: a sample that is not processed (n 1, processed false), or a run of processed
    // samples with runGains[0..n-1] holding the fade gain after each sample's fade step. A run ends at a sample
    // that is not processed, after MAX_RUN samples, or after the sample whose fade-out ends with a new rate to
    // apply (newRate true); the caller then makes pendingSamplerate current.
    struct Run
    {
        int n;
        bool processed;
        bool newRate;
    };

    bool isActive() const noexcept { return isActiveWord (footSwitch.word()); }

    Run nextRun (bool active, int first, int count) noexcept
    {
        if (! processing (active))
            return { 1, false, false }; // switched off and faded out: the input passes and nothing moves
        int n = 0;
        bool newRate = false;
        while (first + n < count && n < MAX_RUN && processing (active))
        {
            newRate = fadeStep (active);
            runGains[n++] = fadeGain;
            if (newRate)
                break;
        }
        return { n, true, newRate };
    }

    float samplerate = 44100.0f;
    std::atomic<float> params[PARAM_COUNT] {};
    char channelState = 3;
    char trailState = 0;
    bool fadeIn = false;
    bool fadeOut = false;
    float pendingSamplerate = 44100.0f;
    float fadeGain = 1.0f;
    float runGains[MAX_RUN];

private:
    bool processing (bool active) const noexcept { return active || fadeGain != 0.0f || fadeOut; }

    // One sample's fade step; true when the fade-out just ended with a new rate to apply.
    inline bool fadeStep (bool active) noexcept
    {
        if (fadeOut)
        {
            fadeGain -= 0.00390625f;
            if (fadeGain < 0.0f)
            {
                fadeGain = 0.0f;
                fadeOut = false;
                if (active)
                    fadeIn = true;
                return samplerate != pendingSamplerate;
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
        return false;
    }

    FootSwitch footSwitch;
};

// The amplifier-style models: targets derived at each block start, the presence section following its target
// from one block to the next, and the routing that writes the processed sample to one output and a faded copy to
// the other.
//
// Derived supplies, besides the parameter names:
//   void deriveTargets (const float* raw);       // every target, presenceTarget included
//   void computeCoefficients();                  // every coefficient set for the rate in force, calling
//                                                // updatePresence() for the presence section
//   void computePresence();                      // the presence section from presenceTarget, if it has one
//   void processRun (const float* in, float* out, int n);
//       // n <= MAX_RUN processed samples through the chain, unfaded, output gain included; every smoothed
//       // value steps once per sample (SmoothedValue::step) with the rebuilds its glide calls for
template <class Derived, int PARAM_COUNT>
class AmpSkeleton : public ModelSkeleton<Derived, PARAM_COUNT>
{
    using Base = ModelSkeleton<Derived, PARAM_COUNT>;

public:
    void audioInit (float rate, float* values, char newChannelState, int footWord, char newTrailState) override
    {
        this->storeInit (rate, newChannelState, footWord, newTrailState);
        if (values != nullptr)
            self().deriveTargets (values);
        self().computeCoefficients();
    }

    void audioProcess (const float* in1, const float* in2, float* out1, float* out2, int count) noexcept override
    {
        float raw[PARAM_COUNT];
        this->readParams (raw);
        self().deriveTargets (raw);
        if (presenceTarget != presenceInUse)
            updatePresence();
        this->applyFootSwitchRequest();
        if (count <= 0)
            return;

        const bool second = this->channelState == 1;
        const float* in = second ? in2 : in1;
        float* out = second ? out2 : out1;
        float* copy = second ? out1 : out2;

        const bool active = this->isActive();
        for (int i = 0; i < count;)
        {
            const auto run = this->nextRun (active, i, count);
            if (! run.processed)
            {
                out1[i] = in1[i];
                out2[i] = in2[i];
            }
            else
            {
                self().processRun (in + i, out + i, run.n);
                for (int k = 0; k < run.n; ++k)
                    copy[i + k] = out[i + k] * this->runGains[k];
                if (run.newRate)
                {
                    samplerate = this->pendingSamplerate;
                    self().computeCoefficients();
                }
            }
            i += run.n;
        }
    }

protected:
    using Base::MAX_RUN;
    using Base::samplerate;

    // Nothing to do for a model without a presence section.
    void computePresence() noexcept {}

    void updatePresence() noexcept
    {
        self().computePresence();
        presenceInUse = presenceTarget;
    }

    float presenceTarget = 0.0f; // not smoothed: the presence section follows it at block starts
    float presenceInUse = 0.0f;

private:
    Derived& self() { return static_cast<Derived&> (*this); }
};
