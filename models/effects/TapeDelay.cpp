#include "models/effects/TapeDelay.h"

#include "models/dsp/Lanes.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

using namespace Lanes;

const char* const TapeDelay::PARAM_NAMES[NUM_PARAMS] = { "Time", "Feedback", "Mix" };

TapeDelay::TapeDelay()
    : leftLine (std::make_unique<TapeDelayLine> (44100.0f)), rightLine (std::make_unique<TapeDelayLine> (44100.0f))
{
}

TapeDelay::~TapeDelay() = default;

void TapeDelay::audioInit (float rate, float*, char newChannelState, int footWord, char newTrailState)
{
    // The values are not read: the caller sets the parameters next.
    channelState = newChannelState;
    fade.initWord (footWord);
    trailState = newTrailState;
    samplerate = EffectCommon::usableRate (rate, samplerate);
    pendingSamplerate = samplerate;
    leftLine->setSamplerate (samplerate);
    rightLine->setSamplerate (samplerate);
}

void TapeDelay::setSamplerate (float rate)
{
    // Called where no block runs: the buffers for the new rate are made here, so applying it at the end of the
    // fade-out allocates nothing on the audio thread.
    fade.applyRequest();
    pendingSamplerate = EffectCommon::usableRate (rate, pendingSamplerate);
    for (auto* line : { leftLine.get(), rightLine.get() })
    {
        line->reserve (pendingSamplerate);
        line->reset();
    }
    fade.startFadeOut();
}

void TapeDelay::applyRate (float rate)
{
    samplerate = rate;
    leftLine->setSamplerate (rate);
    rightLine->setSamplerate (rate);
}

void TapeDelay::audioProcess (const float* in1, const float* in2, float* out1, float* out2, int count) noexcept
{
    using EffectCommon::unitRange;
    time.target = unitRange (params[0].load (std::memory_order_relaxed));
    const float feedbackKnob = unitRange (params[1].load (std::memory_order_relaxed));
    const float mixKnob = unitRange (params[2].load (std::memory_order_relaxed));
    feedback.target = feedbackKnob * feedbackKnob;
    mix.target = mixKnob * mixKnob;
    fade.applyRequest();
    if (count <= 0)
        return;

    const float c = static_cast<float> (1.0 / (static_cast<double> (samplerate) * 0.1));
    time.startBlock (c);
    feedback.startBlock (c);
    mix.startBlock (c);
    const bool active = isActiveWord (fade.word());

    // Worked in runs: first the glides and the fade, which do not depend on the audio, then each line over the
    // run, then the mix. A run ends on the sample whose fade-out applies a new rate, so every tick sees the rate
    // in force when it is made.
    float delays[RUN], feedbacks[RUN], mixes[RUN], gains[RUN], wetL[RUN], wetR[RUN];
    float modulatedL[RUN], modulatedR[RUN];
    EffectFade::Output outputs[RUN];
    int i = 0;
    while (i < count)
    {
        bool ended;
        const int n = fade.run (active, std::min (RUN, count - i), outputs, gains, ended);
        const bool newRate = ended && pendingSamplerate != samplerate;

        time.run (delays, n);
        feedback.run (feedbacks, n);
        mix.run (mixes, n);
        const float span = longestDelay - shortestDelay;
        forLanes (n, true, [&] (auto lanes, int k) {
            store (delays + k, (shortestDelay + span * load (delays + k, lanes)) * samplerate);
            // No float lies between 0.9f and the double 0.9: above one is above the other.
            const auto fb = load (feedbacks + k, lanes);
            store (feedbacks + k, fb > 0.9f ? splat (0.9f, lanes) : fb);
        });

        // Both lines are always reset together, so their modulators move in step: one set of delays serves both.
        const bool shared = rightLine->modulatesLike (*leftLine);
        leftLine->modulate (delays, modulatedL, n);
        if (shared)
            rightLine->followModulation (*leftLine);
        else
            rightLine->modulate (delays, modulatedR, n);
        leftLine->run (in1 + i, modulatedL, feedbacks, wetL, n);
        rightLine->run (in2 + i, shared ? modulatedL : modulatedR, feedbacks, wetR, n);

        const float* l = in1 + i;
        const float* r = in2 + i;
        forLanes (n, true, [&] (auto lanes, int k) {
            const auto m = load (mixes + k, lanes);
            store (wetL + k, m * load (wetL + k, lanes) + (1.0f - m) * load (l + k, lanes));
            store (wetR + k, m * load (wetR + k, lanes) + (1.0f - m) * load (r + k, lanes));
        });
        EffectFade::select (outputs, gains, wetL, wetR, l, r, n);
        routeEffectOutput (channelState, wetL, wetR, l, r, out1 + i, out2 + i, n);

        if (newRate)
            applyRate (pendingSamplerate);
        i += n;
    }
}

void TapeDelay::audioProcessMono (const float*, float*, int) noexcept {}

void TapeDelay::setParameter (int index, float value)
{
    if (index >= 0 && index < NUM_PARAMS)
        params[index].store (value, std::memory_order_relaxed);
}

float TapeDelay::getParameter (int index)
{
    return index >= 0 && index < NUM_PARAMS ? params[index].load (std::memory_order_relaxed) : 0.0f;
}

void TapeDelay::getParamName (int index, char* text)
{
    if (index >= 0 && index < NUM_PARAMS && text != nullptr)
        std::strcpy (text, PARAM_NAMES[index]);
}
