// The editor on the installed data the build generates: opening it for a prepared processor, painting the whole
// window into an image at display scales 1 and 2, choosing an amplifier (the panel rebuilt and the models swapped)
// and applying a preset from the menu (the refresh of every control included). Each reports `ms`, milliseconds per
// operation, with the images already in the image cache (the editor was opened and painted once before timing).
// No display is needed.

#include "ScratchHome.h"
#include "core/catalogue/EffectsManager.h"
#include "core/processor/ProcessorEditorLink.h"
#include "core/settings/AppConfig.h"
#include "core/settings/Constants.h"
#include "editor/PluginEditor.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <memory>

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
} // namespace

BENCHMARK (switchAmplifier)->Name ("editor/amp_switch")->Unit (benchmark::kMillisecond);
BENCHMARK (loadPreset)->Name ("editor/preset_load")->Unit (benchmark::kMillisecond);
BENCHMARK (openEditor)->Name ("editor/open")->Unit (benchmark::kMillisecond);
BENCHMARK (paintEditor)->Name ("editor/paint")->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
