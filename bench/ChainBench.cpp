// Real-time factor of the whole chain: the processor after its first preparation, one input channel and two
// outputs at 48000 Hz in 128-sample blocks, as the standalone host runs it; once with the built-in cabinet
// path of the first preparation and once with a one-second user impulse response in its place.

#include "BenchSupport.h"
#include "core/processor/BrivonAmpPluginAudioProcessor.h"

#include <juce_events/juce_events.h>

namespace
{
void runChain (benchmark::State& state, bool userResponse)
{
    BenchSupport::useScratchHome();
    const juce::ScopedJuceInitialiser_GUI juce;
    BrivonAmpPluginAudioProcessor processor;
    processor.setPlayConfigDetails (1, 2, BenchSupport::RATE, BenchSupport::BLOCK);
    processor.prepareToPlay (BenchSupport::RATE, BenchSupport::BLOCK);

    if (userResponse)
    {
        // A one-second decaying noise burst of our own, installed the way the editor's loader does.
        juce::AudioBuffer<float> response (1, static_cast<int> (BenchSupport::RATE));
        juce::Random random (7);
        for (int i = 0; i < response.getNumSamples(); ++i)
            response.setSample (0, i, (random.nextFloat() * 2.0f - 1.0f) * std::exp (-6.0f * i / 48000.0f));
        processor.suspendProcessing (true);
        processor.getIRLoader().loadAudioSampleBuffer (&response, static_cast<float> (BenchSupport::RATE), 24);
        processor.suspendProcessing (false);
        processor.getCurrentState().cabEffectID = -1;
        processor.getIRLoader().setEnabled (true);
    }

    const auto input = makePluck (BenchSupport::RATE, static_cast<int> (BenchSupport::RATE) * 4, 1);
    const int blocks = static_cast<int> (input.size()) / BenchSupport::BLOCK;
    juce::AudioBuffer<float> buffer (2, BenchSupport::BLOCK);
    juce::MidiBuffer midi;
    int block = 0;
    long samples = 0;
    for (auto _ : state)
    {
        buffer.copyFrom (0, 0, input.data() + block * BenchSupport::BLOCK, BenchSupport::BLOCK);
        {
            const juce::ScopedLock guard (processor.getCallbackLock());
            processor.processBlock (buffer, midi);
        }
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
        samples += BenchSupport::BLOCK;
        block = (block + 1) % blocks;
    }
    state.counters["x_realtime"] =
        benchmark::Counter (static_cast<double> (samples) / BenchSupport::RATE, benchmark::Counter::kIsRate);
}

void chainDefault (benchmark::State& state) { runChain (state, false); }

void chainUserResponse (benchmark::State& state) { runChain (state, true); }

BENCHMARK (chainDefault)->Name ("chain/default");
BENCHMARK (chainUserResponse)->Name ("chain/ir");
} // namespace
