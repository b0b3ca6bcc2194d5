#pragma once

#include "../processor/ProcessorHarness.h"

#include "core/midi/MIDIConfig.h"
#include "core/presets/PresetsManager.h"
#include "core/settings/AppConfig.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

constexpr int MIDI_BLOCK = 128;

// Stores text under "MIDISettings" in the application settings file (an empty text removes the key) and loads
// the tables from it, the way the dialog's OK and Cancel leave them.
void storeMidiSettings (const juce::String& text);

// The document as the MIDI settings dialog writes it: XML declaration, one space, the root on one line, the
// control-change rows first. Rows are {paramId, number, min, max} and {number, preset}.
struct WrittenControlRow
{
    int paramId, number;
    double minValue, maxValue;
};
juce::String writtenMidiSettings (const std::vector<WrittenControlRow>& controlRows,
                                  const std::vector<std::pair<int, int>>& programRows);

// A preset row of its own in the sandboxed preset database, removed again at the end.
class ScratchPreset
{
public:
    explicit ScratchPreset (const PluginState& preset);
    // A row whose content is this text, readable or not.
    explicit ScratchPreset (const juce::String& content);
    ~ScratchPreset();

    ScratchPreset (const ScratchPreset&) = delete;
    ScratchPreset& operator= (const ScratchPreset&) = delete;

    const int id;
};

// The sound state a preset of the database describes.
std::unique_ptr<PluginState> stateOfPreset (int presetId);

// The preset ids in menu order (what previous and next step through).
std::vector<int> presetsInMenuOrder();

// A component that stands for the MIDI settings dialog: writes down the commands it receives.
class RecordingComponent : public juce::Component
{
public:
    void handleCommandMessage (int command) override { commands.push_back (command); }
    std::vector<int> commands;
};

// One block of silence through the player, carrying these messages at these sample offsets.
void playMidi (PreparedProcessor& run, const std::vector<std::pair<int, juce::MidiMessage>>& messages);
