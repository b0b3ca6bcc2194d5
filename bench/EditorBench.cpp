// The editor on the installed data the build generates: opening it for a prepared processor, painting the whole
// window into an image at display scales 1 and 2, choosing an amplifier (the panel rebuilt and the models swapped)
// and applying a preset from the menu (the refresh of every control included). Each reports `ms`, milliseconds per
// operation, with the images already in the image cache (the editor was opened and painted once before timing).
// No display is needed.
//
// editor/lock/...: how long the editor keeps the audio thread waiting. A thread standing in for the audio thread
// takes the processor's callback lock again and again, as every device block does, while the editor refreshes a
// 2,097,152-sample 8-channel response's thumbnail (command 5), opens the pedal chooser, or applies a preset from the
// menu and refreshes every control (command 3). Each reports in `worst_ms` the longest single hold of the lock it
// met, measured from the last moment it had the lock to the next (a hold it sees is never reported shorter than it
// was; one shorter than the microsecond it leaves between two takes may go unseen, and counts as 0).

#include "ScratchHome.h"
#include "core/catalogue/EffectsManager.h"
#include "core/processor/ProcessorEditorLink.h"
#include "core/settings/AppConfig.h"
#include "core/settings/Constants.h"
#include "editor/ComponentIds.h"
#include "editor/PluginEditor.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

namespace
{
// The process's own home, made before JUCE first reads it: the first preparation opens the preset database there.
struct BenchHome
{
    std::filesystem::path folder = ScratchHome::make();
    ~BenchHome() { ScratchHome::remove (folder); }
};

BenchHome& benchHome()
{
    static BenchHome home;
    return home;
}

// JUCE, a processor prepared as the host does it, and an editor opened once.
struct EditorWorld
{
    EditorWorld()
    {
        // A check a moment ago: no update check starts while an editor opens.
        auto properties = AppConfig::getApplicationProperties();
        properties->getUserSettings()->setValue (APP_PROPERTY_CHECK_UPDATE_TIME,
                                                 juce::String (juce::Time::currentTimeMillis()));
        properties->saveIfNeeded();

        processor.setPlayConfigDetails (2, 2, 48000.0, 128);
        processor.prepareToPlay (48000.0, 128);
        editor = std::make_unique<BrivonAmpPluginAudioProcessorEditor> (processor);
    }

    BenchHome& home = benchHome();
    juce::ScopedJuceInitialiser_GUI gui;
    BrivonAmpPluginAudioProcessor processor;
    std::unique_ptr<BrivonAmpPluginAudioProcessorEditor> editor;
};

double millisecondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}

void reportMilliseconds (benchmark::State& state, double total)
{
    state.counters["ms"] = benchmark::Counter (total, benchmark::Counter::kAvgIterations);
}

// Constructing the editor; its destruction is not timed.
void openEditor (benchmark::State& state)
{
    EditorWorld world;
    double total = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        auto editor = std::make_unique<BrivonAmpPluginAudioProcessorEditor> (world.processor);
        total += millisecondsSince (start);
        benchmark::DoNotOptimize (editor.get());
        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
    reportMilliseconds (state, total);
}

// The editor and every child drawn into an image of the window's size at the display scale, as the window's
// repaint does it.
void paintEditor (benchmark::State& state)
{
    EditorWorld world;
    const auto scale = (float) state.range (0);
    auto& editor = *world.editor;
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) editor.getWidth() * scale),
                       juce::roundToInt ((float) editor.getHeight() * scale), true);

    const auto paintOnce = [&] {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        editor.paintEntireComponent (g, true);
    };
    paintOnce(); // loads the images of this scale

    double total = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        paintOnce();
        total += millisecondsSince (start);
        benchmark::DoNotOptimize (image.getPixelData());
    }
    reportMilliseconds (state, total);
}
// Operation `operate (k)` for k = 0, 1, 2, ... timed one by one.
template <typename Operation>
void timeEach (benchmark::State& state, Operation&& operate)
{
    double total = 0.0;
    int k = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        operate (k++);
        total += millisecondsSince (start);
    }
    reportMilliseconds (state, total);
}

// Two amplifiers of the catalogue in turn, as a user clicking between them in the side panel.
void switchAmplifier (benchmark::State& state)
{
    EditorWorld world;
    auto& catalogue = EffectsManager::getInstance()->ampList;
    EffectListItem* amplifiers[] = { catalogue.getFirst(), catalogue.getLast() };
    timeEach (state, [&] (int k) { world.editor->effectSelected (amplifiers[k % 2]); });
}

// Two presets in turn, chosen from the preset menu; the refresh that the processor's command asks for follows at
// once (the editor is not the processor's own here, so nothing is posted to it).
void loadPreset (benchmark::State& state)
{
    EditorWorld world;
    auto& editor = *world.editor;
    timeEach (state, [&] (int k) {
        editor.dropdownItemSelected (&editor.topToolBar->presetDropdown, 1 + k % 2);
        editor.handleCommandMessage (COMMAND_STATE_REPLACED);
    });
}
// Takes the callback lock in turn with the editor, as the audio thread does, and keeps the longest time it found
// the lock held by another thread: from the last time it had it to the next (an upper bound of that hold).
class CallbackLockProbe
{
public:
    explicit CallbackLockProbe (const juce::CriticalSection& callbackLock)
        : lock (callbackLock), thread ([this] { run(); })
    {
        waitForRound();
    }

    ~CallbackLockProbe()
    {
        stop = true;
        thread.join();
    }

    // The longest hold since the last call, in ms, once the probe has had the lock again after what the caller
    // did (a hold that has just ended is then counted).
    double takeWorstMs()
    {
        waitForRound();
        return (double) worstNs.exchange (0) / 1.0e6;
    }

private:
    using Clock = std::chrono::steady_clock;

    void run()
    {
        auto lastHad = Clock::now();
        bool waited = false;
        while (! stop)
        {
            const auto now = Clock::now();
            if (lock.tryEnter())
            {
                lock.exit();
                if (waited)
                {
                    const auto held = std::chrono::duration_cast<std::chrono::nanoseconds> (now - lastHad).count();
                    worstNs.store (std::max (worstNs.load(), (long long) held));
                    waited = false;
                }
                lastHad = now;
                rounds.fetch_add (1);
                // A moment away from the lock, as between two blocks, so the editor gets it at once.
                while (Clock::now() - now < std::chrono::microseconds (1))
                {
                }
            }
            else
            {
                waited = true;
            }
        }
    }

    void waitForRound()
    {
        const auto seen = rounds.load();
        while (rounds.load() < seen + 2)
            std::this_thread::yield();
    }

    const juce::CriticalSection& lock;
    std::atomic<bool> stop { false };
    std::atomic<long long> worstNs { 0 };
    std::atomic<long> rounds { 0 };
    std::thread thread;
};

// Runs operate (k) for k = 0, 1, 2, ... with the probe on the callback lock, and reports the longest hold it met.
template <typename Operation>
void measureLockHolds (benchmark::State& state, BrivonAmpPluginAudioProcessor& processor, Operation&& operate)
{
    CallbackLockProbe probe (processor.getCallbackLock());
    double worst = 0.0;
    int k = 0;
    probe.takeWorstMs();
    for (auto _ : state)
    {
        operate (k++);
        worst = std::max (worst, probe.takeWorstMs());
    }
    state.counters["worst_ms"] = benchmark::Counter (worst);
}

// Runs the message loop until nothing of kind T is left among the editor's children.
template <typename T>
void deliverUntilNoChild (juce::Component& parent)
{
    const auto present = [&parent] {
        for (auto* child : parent.getChildren())
            if (dynamic_cast<T*> (child) != nullptr)
                return true;
        return false;
    };
    while (present())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
}

// Command 5 on the longest response a file can give: 2,097,152 samples in each of 8 channels, in the stage.
void irCommandLock (benchmark::State& state)
{
    EditorWorld world;
    auto& editor = *world.editor;
    editor.dropdownItemSelected (&editor.cabUnit->dropdown, ID_MENU_IR_LOADER);
    juce::AudioBuffer<float> response (8, 2097152);
    juce::Random random (5);
    for (int channel = 0; channel < response.getNumChannels(); ++channel)
        for (int i = 0; i < response.getNumSamples(); ++i)
            response.setSample (channel, i, (random.nextFloat() * 2.0f - 1.0f) * std::exp (-(float) i / 200000.0f));
    auto& processor = world.processor;
    processor.suspendProcessing (true);
    processor.getIRLoader().loadAudioSampleBuffer (&response, 48000.0f, 24);
    processor.suspendProcessing (false);

    measureLockHolds (state, processor, [&] (int) { editor.handleCommandMessage (COMMAND_IR_LOADED); });
}

// A click on the pedal tile: the chooser made and shown in its call-out, which is then dismissed (not timed).
void pedalChooserLock (benchmark::State& state)
{
    EditorWorld world;
    auto& editor = *world.editor;
    measureLockHolds (state, world.processor, [&] (int) {
        editor.buttonClicked (editor.pedalUnit.get());
        state.PauseTiming();
        for (auto* child : editor.getChildren())
            if (auto* callOut = dynamic_cast<juce::CallOutBox*> (child))
                callOut->dismiss();
        deliverUntilNoChild<juce::CallOutBox> (editor);
        state.ResumeTiming();
    });
}

// Two presets in turn from the preset menu, each followed by the refresh of command 3, as editor/preset_load.
void presetLoadLock (benchmark::State& state)
{
    EditorWorld world;
    auto& editor = *world.editor;
    measureLockHolds (state, world.processor, [&] (int k) {
        editor.dropdownItemSelected (&editor.topToolBar->presetDropdown, 1 + k % 2);
        editor.handleCommandMessage (COMMAND_STATE_REPLACED);
    });
}
} // namespace

BENCHMARK (switchAmplifier)->Name ("editor/amp_switch")->Unit (benchmark::kMillisecond);
BENCHMARK (loadPreset)->Name ("editor/preset_load")->Unit (benchmark::kMillisecond);
BENCHMARK (openEditor)->Name ("editor/open")->Unit (benchmark::kMillisecond);
BENCHMARK (paintEditor)->Name ("editor/paint")->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
// A fixed number of operations each: the longest hold is a maximum, which grows with the count of what it is taken
// over (a thread can be preempted while it holds the lock, on a busy machine).
BENCHMARK (irCommandLock)->Name ("editor/lock/ir_command")->Unit (benchmark::kMillisecond)->Iterations (20);
BENCHMARK (pedalChooserLock)->Name ("editor/lock/pedal_chooser")->Unit (benchmark::kMillisecond)->Iterations (200);
BENCHMARK (presetLoadLock)->Name ("editor/lock/preset_load")->Unit (benchmark::kMillisecond)->Iterations (200);
