// A preset change as a MIDI program change makes it: setPreset on the audio thread, under the callback lock, on a
// processor prepared at 48000 Hz for 128-sample blocks (one input, two outputs). Every factory preset in turn, and
// one more that carries a one-second user impulse response recorded at 44100 Hz; 20 ms pass between two changes,
// with a few blocks, while the message thread runs as in the program (it deletes what a change retired and makes
// the stages the next one takes). Reports in milliseconds the mean time of one change over every round, the worst
// change once every preset has been applied before (worst_ms), and the worst of the first round (first_worst_ms),
// where the user response is converted to the device's rate for the first time.
//
// Then, as a musician on stage has it: stored presets with responses of their own (one second at 44100 Hz, half a
// second in stereo at 44100 Hz, a second at 96000 Hz) mapped to MIDI programs 0 to 2, and a fourth that the
// next-preset controller reaches from the third, on a new processor whose message thread runs for a second after
// the mappings are loaded. Each recall then comes in a block of its own on the audio thread; first_mapped_worst_ms
// is the longest block that recalls one of them, the first recall of each, over every round, and prepared_mb
// the memory the presets made ready ahead take.

#include "BenchSupport.h"
#include "core/midi/MIDIConfig.h"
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

// A decaying noise burst of our own: samples per channel, channels, seed.
void fillWithBurst (juce::AudioBuffer<float>& response, int samples, int channels, int seed)
{
    response.setSize (channels, samples);
    juce::Random random (seed);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            response.setSample (c, i,
                                (random.nextFloat() * 2.0f - 1.0f) * std::exp (-6.0f * (float) i / (float) samples));
}

// Rows of the database carrying user responses, in a catalog of their own after the factory presets: the first
// three mapped to MIDI programs 0 to 2, the fourth reached only by the next-preset controller (controller 21) from
// the third. Removed, and the mappings cleared, at the end.
struct MappedPresets
{
    static constexpr int NEXT_CONTROLLER = 21;

    explicit MappedPresets (const PresetBlock& first)
    {
        const auto document = juce::AudioProcessor::getXmlFromBinary (first.data.getData(), (int) first.data.getSize());
        const struct
        {
            int samples, channels;
            float rate;
        } responses[] = {
            { 44100, 1, 44100.0f }, { 22050, 2, 44100.0f }, { 96000, 1, 96000.0f }, { 48000, 1, 44100.0f }
        };
        auto& connection = PresetsManager::instance()->connection;
        for (const auto& r : responses)
        {
            PluginState preset (*document);
            preset.cabEffectID = -1;
            fillWithBurst (preset.irBuffer, r.samples, r.channels, 20 + (int) ids.size());
            preset.irSampleRate = r.rate;
            preset.irBitWidth = 24;
            preset.irFileName = "Stage " + juce::String ((int) ids.size()) + ".wav";
            juce::int64 id = 0;
            connection.executeInsert ("INSERT INTO presets (name, content, catalog) VALUES (?, ?, ?)",
                                      { "Stage", PresetUtil::toText (*preset.createXML (true)), "Stage" }, id);
            ids.push_back ((int) id);
        }
        for (int program = 0; program < PROGRAMS; ++program)
            MIDIConfig::programChangeConfigs[program]->presetId = ids[(std::size_t) program];
        MIDIConfig::controlChangeConfigs[1]->ccNumber = NEXT_CONTROLLER; // "Next Preset"
    }

    ~MappedPresets()
    {
        MIDIConfig::controlChangeConfigs[1]->ccNumber = -1;
        for (int program = 0; program < PROGRAMS; ++program)
            MIDIConfig::programChangeConfigs[program]->presetId = 0;
        for (const int id : ids)
            PresetsManager::instance()->connection.executeCommands ("DELETE FROM presets WHERE id = ?", { id });
    }

    static constexpr int PROGRAMS = 3;
    std::vector<int> ids;
};

// The first recall of each mapped preset, on a new processor whose message thread ran for a second after the
// mappings were in place: programs 0 to 2, then, once the message thread has run a little longer, the next
// preset from there. Each recall comes in a block of its own, followed by seven that only play it; the longest
// recalling block, in ms.
double firstMappedRecalls (const MappedPresets& mapped, double& preparedMb)
{
    BrivonAmpPluginAudioProcessor processor;
    processor.setPlayConfigDetails (1, 2, BenchSupport::RATE, BenchSupport::BLOCK);
    processor.prepareToPlay (BenchSupport::RATE, BenchSupport::BLOCK);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1000);
    preparedMb = (double) processor.getPreparedPresets().memoryBytes() / (1024.0 * 1024.0);

    std::vector<juce::MidiMessage> recalls;
    for (int program = 0; program < MappedPresets::PROGRAMS; ++program)
        recalls.push_back (juce::MidiMessage::programChange (1, program));
    recalls.push_back (juce::MidiMessage::controllerEvent (1, MappedPresets::NEXT_CONTROLLER, 127));

    const auto input = makePluck (BenchSupport::RATE, BenchSupport::BLOCK * 64, 5);
    double worst = 0.0;
    std::atomic<bool> done { false };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, BenchSupport::BLOCK);
        for (const auto& recall : recalls)
        {
            // The next preset is made ready once the one before it is the current preset.
            std::this_thread::sleep_for (std::chrono::milliseconds (recall.isController() ? 300 : 20));
            juce::MidiBuffer midi;
            midi.addEvent (recall, 0);
            for (int k = 0; k < 8; ++k)
            {
                buffer.copyFrom (0, 0, input.data() + k * BenchSupport::BLOCK, BenchSupport::BLOCK);
                const juce::ScopedLock guard (processor.getCallbackLock());
                const auto start = std::chrono::steady_clock::now();
                processor.processBlock (buffer, midi);
                const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
                if (k == 0) // the block that recalls the preset; the others only play it
                    worst = std::max (worst, took.count());
                midi.clear();
            }
        }
        done = true;
    });
    while (! done)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    audio.join();
    if (processor.getCurrentState().currentPresetIndex != mapped.ids.back())
        return -1.0; // a recall went astray: no figure
    processor.deleteRetired();
    return worst;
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
    const MappedPresets mapped (presets.front());
    presets.push_back (presetWithUserResponse (presets.front()));
    // The program's message thread runs on after the preparation: the stages a state takes are ready by the time a
    // musician steps on a foot switch.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);

    const auto input = makePluck (BenchSupport::RATE, BenchSupport::BLOCK * 64, 3);
    double totalMs = 0.0, worstMs = 0.0, firstWorstMs = 0.0, firstMappedWorstMs = 0.0, preparedMb = 0.0;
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
        const double mappedMs = firstMappedRecalls (mapped, preparedMb);
        if (mappedMs < 0.0)
        {
            state.SkipWithError ("a mapped recall did not land");
            return;
        }
        firstMappedWorstMs = std::max (firstMappedWorstMs, mappedMs);
    }
    state.counters["mean_ms"] = benchmark::Counter (totalMs / (double) changes);
    state.counters["worst_ms"] = benchmark::Counter (worstMs);
    state.counters["first_worst_ms"] = benchmark::Counter (firstWorstMs);
    state.counters["first_mapped_worst_ms"] = benchmark::Counter (firstMappedWorstMs);
    state.counters["prepared_mb"] = benchmark::Counter (preparedMb);
}

BENCHMARK (presetSwitch)->Name ("preset/switch")->Unit (benchmark::kMillisecond)->Iterations (8);
} // namespace
