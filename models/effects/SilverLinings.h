#pragma once

#include "models/framework/EffectCommon.h"
#include "models/framework/IAudioProcessor.h"

#include <atomic>
#include <memory>

// The plate reverb: a predelay fed with the mean of both inputs, four series allpass diffusers and a
// figure-of-eight tank whose halves (allpass, delay, allpass, delay, low cut, high cut) feed each other through
// the decay gain, plus a multi-tap early-reflection line per side. Each output is the full dry input plus the
// wet signal at 0.7 "Mix"^2. Every internal setting glides like the tape delay's values.
//
// The fifteen rings of 96000 samples are allocated once, by the constructor; processing never allocates.
class SilverLinings final : public IAudioProcessor
{
public:
    static constexpr int NUM_PARAMS = 1;
    static constexpr int RING_SIZE = 96000;
    static constexpr int RING_COUNT = 15;

    SilverLinings();
    ~SilverLinings() override;

    SilverLinings (const SilverLinings&) = delete;
    SilverLinings& operator= (const SilverLinings&) = delete;

    // Empties the network and sets its lengths for the rate in use; values, fade and "Mix" stay.
    void reset();

    void audioInit (float rate, float* values, char channelState, int footWord, char trailState) override;
    void audioProcess (const float* in1, const float* in2, float* out1, float* out2, int count) noexcept override;
    void audioProcessMono (const float* in, float* out, int count) noexcept override;
    void setSamplerate (float rate) override;
    float getSamplerate() override { return samplerate; }
    void setChannelState (char state) override { channelState = state; }
    char getChannelState() override { return channelState; }
    void setSwitchFootState (int word) override { fade.setWord (word); }
    int getSwitchFootState() override { return fade.word(); }
    void setTrailState (char state) override { trailState = state; }
    char getTrailState() override { return trailState; }
    void setParameter (int index, float value) override;
    float getParameter (int index) override;
    int getParamNum() override { return NUM_PARAMS; }
    void getParamName (int index, char* text) override;
    void getParamDisplay (int index, char* text) override { getParamName (index, text); }

    // Lengths and main taps of the network as last set, in samples.
    struct Geometry
    {
        int diffusers[4];
        int predelay;
        int tankAllpasses[4]; // left 1, left 2, right 1, right 2
        int tankDelays[4];    // left 1, left 2, right 1, right 2
        int earlyLines[2];    // left, right
    };
    Geometry getGeometry() const;
    float getSmoothedMix() const { return mix.value; }
    float getSmoothedDecay() const { return decay.value; }
    float getFadeGain() const { return fade.gain(); }

private:
    static constexpr int RUN = 256;

    // The network is worked a run of samples at a time, element after element; each element still sees its
    // samples in order and does per sample exactly what it would do alone. The two halves of the tank meet only
    // through the outputs of their second delays, which a run shorter than those delays reads before it writes.
    struct Diffuser
    {
        float* ring = nullptr;
        int index = 0, length = 1;
        float g = 0.0f;
        void run (float* x, int n);
    };

    struct TankAllpass
    {
        float* ring = nullptr;
        int mainTap = 1;
        int taps[2] = { 1, 1 };
        int tapCount = 0; // output taps in use
        int write = 0;
        int size = RING_SIZE; // where the ring wraps
        int runStart = 0;     // write index before the run
        void run (const float* x, const float* g, float* y, int n);
        // The values of tap t over the last run, as each of its samples left them (in scratch if need be).
        const float* tapValues (int t, int n, float* scratch) const;
    };

    struct TankDelay
    {
        float* ring = nullptr;
        int mainTap = 1;
        int taps[3] = { 1, 1, 1 };
        int tapCount = 0;
        int write = 0;
        int size = RING_SIZE;
        int runStart = 0;
        void run (const float* x, float* y, int n); // x may be y
        // Outputs of a run shorter than the main tap come from before the run: read them all, then write.
        void readRun (float* y, int n) const;
        void writeRun (const float* x, int n);
        const float* tapValues (int t, int n, float* scratch) const;
    };

    struct Predelay
    {
        float* ring = nullptr;
        int length = 1, write = 0, size = RING_SIZE;
        void run (const float* l, const float* r, float* y, int n);
    };

    // Written twice, at w and w + length, so a reader reads a run without wrapping.
    struct EarlyLine
    {
        float* ring = nullptr;
        int write = 0, length = 1;
        int readers[7] = {};
        bool lanesOk = false; // every heard reader at least four samples behind the writer
        // The early sum of n samples (n at most the length): the oldest sample before each write, readers 2 to 7
        // (the first reader moves but is not heard) and the direct part (a l + b r) 0.5.
        void run (const float* in, const float* l, const float* r, double a, double b, float* sum, int n);
    };

    // A normalised biquad, run in single precision: y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2.
    struct Filter
    {
        struct Coefficients
        {
            float b0, b1, b2, a1, a2;
        };
        Coefficients c {};
        float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
        float fs = 44100.0f, frequency = 0.0f, q = 1.0f;
        bool lowCut = false;
        Coefficients coefficientsFor (float f) const;
        void clear (float rate);
    };

    // The four filters in one pass, so the two channels' recursions overlap.
    void runFilters (float* left, float* right, const float* lowHz, const float* highHz, int n);

    // The lengths that follow the predelay and the size, for the rate in use.
    void setTankTaps();
    void updatePredelay();

    // Every value glides from its constructed state to the fixed target the block start gives it.
    float lowCutRange[2] = { 20.0f, 400.0f };
    float lowCutQ = 0.8f;
    float highCutRange[2] = { 1000.0f, 10000.0f };
    float highCutQ = 0.6f;

    std::unique_ptr<float[]> rings;
    Diffuser diffusers[4];
    TankAllpass leftAllpass1, leftAllpass2, rightAllpass1, rightAllpass2;
    Predelay predelayLine;
    TankDelay leftDelay1, leftDelay2, rightDelay1, rightDelay2;
    EarlyLine earlyLeft, earlyRight;
    Filter highCutLeft, highCutRight, lowCutLeft, lowCutRight;

    float samplerate = 44100.0f;
    float networkRate = 0.0f; // the rate of the last reset
    std::atomic<float> mixParam { 0.0f };
    char channelState = 3;
    char trailState = 0;
    float pendingSamplerate = 44100.0f;
    EffectFade fade;
    float crossToRight = 0.0f, crossToLeft = 0.0f;

    GlidingValue predelay { 0.2f, 0.2f };
    GlidingValue early { 0.2f, 0.2f };
    GlidingValue decay { 0.8f, 0.8f };
    GlidingValue size { 0.7f, 0.7f };
    GlidingValue lowCut { 1.0f, 1.0f };
    GlidingValue highCut { 0.7f, 0.7f };
    GlidingValue mix { 0.5f, 0.5f };
    GlidingValue outputGain { 1.0f, 1.0f };

    int longestTankTap = 1;
    int ringSpan = RING_SIZE; // where the predelay and tank rings wrap
    int longestRun = 1;       // see reset()
};
