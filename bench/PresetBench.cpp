// A preset change as a MIDI program change makes it: setPreset on the audio thread, under the callback lock, on a
// processor prepared at 48000 Hz for 128-sample blocks (one input, two outputs). Every factory preset in turn, and
// one more that carries a one-second user impulse response recorded at 44100 Hz; 20 ms pass between two changes,
// with a few blocks, while the message thread runs as in the program (it deletes what a change retired and makes
// the stages the next one takes). Reports in milliseconds the mean time of one change over every round, the worst
// change once every preset has been applied before (worst_ms), and the worst of the first round (first_worst_ms),
// where the user response is converted to the device's rate for the first time.

#include "BenchSupport.h"
#include "core/presets/PresetUtil.h"
#include "core/presets/PresetsManager.h"
#include "core/processor/BrivonAmpPluginAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
struct PresetBlock
{
    juce::MemoryBlock data;
    int id;
};

PresetBlock blockOf (const juce::XmlElement& document, int id)
{
    PresetBlock preset { {}, id };
    PresetUtil::copyXmlToBinary (document, preset.data);
    return preset;
}

std::vector<PresetBlock> factoryPresets()
{
    std::vector<PresetBlock> presets;
    auto* database = PresetsManager::instance();
    for (const auto& catalog : database->getCatalogs())
        for (const auto& item : database->getPresetsOfCatalog (catalog))
            if (auto document = juce::XmlDocument::parse (database->getPresetContentByIndex (item.id)))
                presets.push_back (blockOf (*document, item.id));
    return presets;
}

// Preset 1 on the user impulse-response path, with a decaying noise burst of our own at 44100 Hz.
PresetBlock presetWithUserResponse (const PresetBlock& first)
{
    const auto document = juce::AudioProcessor::getXmlFromBinary (first.data.getData(), (int) first.data.getSize());
    PluginState state (*document);
    state.cabEffectID = -1;
    state.irBuffer.setSize (1, 44100);
    juce::Random random (11);
    for (int i = 0; i < state.irBuffer.getNumSamples(); ++i)
        state.irBuffer.setSample (0, i, (random.nextFloat() * 2.0f - 1.0f) * std::exp (-6.0f * (float) i / 44100.0f));
    state.irSampleRate = 44100.0f;
    state.irBitWidth = 24;
    state.irFileName = "Noise Burst";
    return blockOf (*state.createXML (true), 1000);
}

void presetSwitch (benchmark::State& state)
{
    BenchSupport::useScratchHome();
    const juce::ScopedJuceInitialiser_GUI juce;
    BrivonAmpPluginAudioProcessor processor;
    processor.setPlayConfigDetails (1, 2, BenchSupport::RATE, BenchSupport::BLOCK);
    processor.prepareToPlay (BenchSupport::RATE, BenchSupport::BLOCK);

    auto presets = factoryPresets();
    if (presets.empty())
    {
        state.SkipWithError ("no factory presets");
        return;
    }
    presets.push_back (presetWithUserResponse (presets.front()));
    // The program's message thread runs on after the preparation: the stages a state takes are ready by the time a
    // musician steps on a foot switch.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);

    const auto input = makePluck (BenchSupport::RATE, BenchSupport::BLOCK * 64, 3);
    double totalMs = 0.0, worstMs = 0.0, firstWorstMs = 0.0;
    bool firstRound = true;
    long changes = 0;
    for (auto _ : state)
    {
        std::atomic<bool> done { false };
        std::thread audio ([&] {
            juce::AudioBuffer<float> buffer (2, BenchSupport::BLOCK);
            juce::MidiBuffer midi;
            int block = 0;
            for (const auto& preset : presets)
            {
                {
                    const juce::ScopedLock guard (processor.getCallbackLock());
                    const auto start = std::chrono::steady_clock::now();
                    processor.setPreset (preset.data.getData(), (int) preset.data.getSize(), preset.id);
                    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
                    totalMs += took.count();
                    auto& worst = firstRound ? firstWorstMs : worstMs;
                    worst = std::max (worst, took.count());
                    ++changes;
                    for (int k = 0; k < 8; ++k, ++block)
                    {
                        buffer.copyFrom (0, 0, input.data() + (block % 64) * BenchSupport::BLOCK, BenchSupport::BLOCK);
                        processor.processBlock (buffer, midi);
                    }
                }
                std::this_thread::sleep_for (std::chrono::milliseconds (20));
            }
            done = true;
        });
        while (! done)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        audio.join();
        firstRound = false;
    }
    state.counters["mean_ms"] = benchmark::Counter (totalMs / (double) changes);
    state.counters["worst_ms"] = benchmark::Counter (worstMs);
    state.counters["first_worst_ms"] = benchmark::Counter (firstWorstMs);
}

BENCHMARK (presetSwitch)->Name ("preset/switch")->Unit (benchmark::kMillisecond)->Iterations (8);
} // namespace
