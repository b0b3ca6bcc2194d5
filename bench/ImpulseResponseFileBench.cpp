// The impulse-response file flow on a long file: a 2,080,104-byte WAV of 16-bit mono samples at 8000 Hz (130 s),
// which the flow decodes, converts to the device's 48000 Hz and sets up as convolvers for 128-sample blocks, loaded
// through the editor's impulse-response panel. A thread stands in for the audio device and asks for a block the
// way the player does (under the callback lock, silence while processing is suspended), as often as it can.
// Reports `worst_ms`, the longest time in which that thread found it could not play a block (processing
// suspended, or the lock held), and `ms`, the whole load. Each round loads another file, so none is installed
// ready-made. No display is needed.

#include "ScratchHome.h"
#include "core/processor/BrivonAmpPluginAudioProcessor.h"
#include "core/settings/AppConfig.h"
#include "core/settings/Constants.h"
#include "editor/ComponentIds.h"
#include "editor/PluginEditor.h"

#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace
{
constexpr int FILES = 6; // more than the responses the stage keeps ready
constexpr int FILE_BYTES = 2080104;

using Clock = std::chrono::steady_clock;

double millisecondsBetween (Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double, std::milli> (end - start).count();
}

// The process's own home, made before JUCE first reads it (another benchmark's may have come first).
struct ScratchFolder
{
    std::filesystem::path folder = ScratchHome::make();
    ~ScratchFolder() { ScratchHome::remove (folder); }
};

juce::File writeWav (const juce::File& file, const juce::AudioBuffer<float>& samples)
{
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (file.createOutputStream().release(), 8000.0, 1, 16, {}, 0));
    writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples());
    return file;
}

// A decaying noise tail of 130 s, different in each file, filling it to FILE_BYTES.
juce::File writeLongFile (const juce::File& folder, int k)
{
    const auto probe = writeWav (folder.getChildFile ("probe.wav"), juce::AudioBuffer<float> (1, 2));
    const int samples = (int) (FILE_BYTES - (probe.getSize() - 4)) / 2;
    juce::AudioBuffer<float> response (1, samples);
    juce::Random random (100 + k);
    for (int i = 0; i < samples; ++i)
        response.setSample (0, i, 0.9f * std::exp (-(float) i / 200000.0f) * (random.nextFloat() * 2.0f - 1.0f));

    return writeWav (folder.getChildFile ("long-" + juce::String (k) + ".wav"), response);
}

void loadLongFile (benchmark::State& state)
{
    static ScratchFolder home;
    juce::ScopedJuceInitialiser_GUI gui;

    // A check a moment ago: no update check starts while the editor opens.
    auto properties = AppConfig::getApplicationProperties();
    properties->getUserSettings()->setValue (APP_PROPERTY_CHECK_UPDATE_TIME,
                                             juce::String (juce::Time::currentTimeMillis()));
    properties->saveIfNeeded();

    BrivonAmpPluginAudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, 48000.0, 128);
    processor.prepareToPlay (48000.0, 128);
    auto editor = std::make_unique<BrivonAmpPluginAudioProcessorEditor> (processor);
    editor->dropdownItemSelected (&editor->cabUnit->dropdown, ID_MENU_IR_LOADER);

    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("long-responses");
    folder.createDirectory();
    std::vector<juce::File> files;
    for (int k = 0; k < FILES; ++k)
        files.push_back (writeLongFile (folder, k));
    if (files[0].getSize() != FILE_BYTES)
    {
        state.SkipWithError ("the file is not of the size measured");
        return;
    }

    double totalMs = 0.0, worstMs = 0.0;
    int k = 0;
    for (auto _ : state)
    {
        std::atomic<bool> started { false }, stop { false };
        double worstGap = 0.0;
        std::thread device ([&] {
            // A stretch of silence runs from the first ask that found processing suspended (or from the start
            // of a wait for the lock) to the next ask that could play; time the thread was not running between
            // two asks that played is the machine's, not the flow's, and is not counted.
            bool silent = false;
            auto silentSince = Clock::now();
            while (! stop.load())
            {
                const auto asked = Clock::now();
                bool plays = false;
                {
                    const juce::ScopedLock guard (processor.getCallbackLock());
                    plays = ! processor.isSuspended();
                }
                const auto answered = Clock::now();
                if (! plays && ! silent)
                {
                    silent = true;
                    silentSince = asked;
                }
                if (plays)
                {
                    worstGap = std::max (worstGap, millisecondsBetween (silent ? silentSince : asked, answered));
                    silent = false;
                }
                started.store (true);
                std::this_thread::yield();
            }
            if (silent)
                worstGap = std::max (worstGap, millisecondsBetween (silentSince, Clock::now()));
        });
        while (! started.load())
            std::this_thread::yield();

        const auto& file = files[(size_t) (k++ % FILES)];
        const auto start = Clock::now();
        editor->loadImpulseResponseFile (file);
        totalMs += millisecondsBetween (start, Clock::now());

        stop.store (true);
        device.join();
        worstMs = std::max (worstMs, worstGap);
        processor.deleteRetired();
        if (processor.getCurrentState().irFileName != file.getFileName())
        {
            state.SkipWithError ("the file was not loaded");
            break;
        }
    }

    state.counters["ms"] = benchmark::Counter (totalMs, benchmark::Counter::kAvgIterations);
    state.counters["worst_ms"] = benchmark::Counter (worstMs);
    editor.reset();
    folder.deleteRecursively();
}
} // namespace

BENCHMARK (loadLongFile)->Name ("editor/ir_file_load")->Unit (benchmark::kMillisecond)->Iterations (FILES);
