// Real-time factor of the tape delay and the plate reverb, stereo in place on the output channels as the chain
// runs them, set up the way the processor sets them up.

#include "BenchSupport.h"
#include "models/effects/SilverLinings.h"
#include "models/effects/TapeDelay.h"

namespace
{
// audioInit, the values, then the words 0x10000000, 0 and "on": the stage fades in and then runs steady.
void setUp (IAudioProcessor& stage)
{
    BenchSupport::initialise (stage, 3);
    stage.setSwitchFootState (IAudioProcessor::FOOT_SWITCH_OFF);
    stage.setSwitchFootState (0);
}

void delay (benchmark::State& state)
{
    TapeDelay stage;
    setUp (stage);
    BenchSupport::run (state, stage, BenchSupport::Drive::stereoInPlace);
}

void reverb (benchmark::State& state)
{
    auto stage = std::make_unique<SilverLinings>();
    setUp (*stage);
    stage->setSamplerate (static_cast<float> (BenchSupport::RATE));
    BenchSupport::run (state, *stage, BenchSupport::Drive::stereoInPlace);
}

BENCHMARK (delay);
BENCHMARK (reverb);
} // namespace
