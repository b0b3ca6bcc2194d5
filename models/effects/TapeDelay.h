#pragma once

#include "models/effects/TapeDelayLine.h"
#include "models/framework/EffectCommon.h"
#include "models/framework/IAudioProcessor.h"

#include <atomic>
#include <memory>

// The stereo tape echo: one TapeDelayLine per channel, "Time" from 0.05 to 1.0 s, "Feedback" (applied as its
// square, at most 0.9) and "Mix" (its square is the wet share); the three glide to a new setting in about 0.1 s.
// Switching it on or off fades the whole output over 256 samples.
//
// Built complete by its constructor: the delay factory only constructs it.
class TapeDelay final : public IAudioProcessor
{
public:
    static constexpr int NUM_PARAMS = 3;
    static const char* const PARAM_NAMES[NUM_PARAMS];

    TapeDelay();
    ~TapeDelay() override;

    TapeDelay (const TapeDelay&) = delete;
    TapeDelay& operator= (const TapeDelay&) = delete;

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

    // Where the glides and the fade stand after the last block.
    float getSmoothedTime() const { return time.value; }
    float getSmoothedFeedback() const { return feedback.value; }
    float getSmoothedMix() const { return mix.value; }
    float getFadeGain() const { return fade.gain(); }
    const TapeDelayLine& getLeftLine() const { return *leftLine; }
    const TapeDelayLine& getRightLine() const { return *rightLine; }

private:
    static constexpr int RUN = 256;

    void applyRate (float rate);

    float samplerate = 44100.0f;
    std::atomic<float> params[NUM_PARAMS] = { 0.5f, 0.5f, 0.5f }; // stored as given, limited to 0..1 when read
    char channelState = 3;
    char trailState = 0;
    std::unique_ptr<TapeDelayLine> leftLine, rightLine;
    float shortestDelay = 0.05f; // seconds, "Time" 0
    float longestDelay = 1.0f;   // seconds, "Time" 1
    float pendingSamplerate = 44100.0f;
    EffectFade fade;
    GlidingValue time { 0.5f, 0.5f };
    GlidingValue feedback { 0.5f, 0.5f };
    GlidingValue mix { 0.5f, 0.5f };
};
