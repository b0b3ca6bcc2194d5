#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>

// Names of the MIDI settings document, stored as text under CONFIG_MIDI in the application settings file.
inline const juce::String CONFIG_MIDI ("MIDISettings");
inline const juce::String TAG_MIDI_SETTINGS ("MIDISettings");
inline const juce::String TAG_MIDI_PC_SETTINGS ("ProgramChangeSettings");
inline const juce::String TAG_MIDI_CC_SETTINGS ("ControlChangeSettings");
inline const juce::String TAG_PC ("PC");
inline const juce::String TAG_CC ("CC");
inline const juce::Identifier ATTR_NUMBER ("Number");
inline const juce::Identifier ATTR_PRESET ("Preset");
inline const juce::Identifier ATTR_PARAM_ID ("ParamID");
inline const juce::Identifier ATTR_MIN ("Min");
inline const juce::Identifier ATTR_MAX ("Max");

// One program-change row: the preset a MIDI program number recalls. presetId 0 (or -1, the dialog's "removed")
// recalls nothing.
//
// The editable fields are atomics: the MIDI settings dialog writes them on the message thread while the MIDI
// handler reads them on the audio thread, and a learned controller number is written on the audio thread.
struct ProgramChangeSettingItem
{
    int programNumber = 0; // the row's index, fixed
    std::atomic<int> presetId { 0 };
};

// What a controller does: paramId 1 previous preset, 2 next preset, 3 output volume.
struct ControlChangeSettingItem
{
    juce::String name;                    // fixed
    std::atomic<int> ccNumber { -1 };     // -1: no controller
    int paramId = 0;                      // fixed
    std::atomic<float> minValue { 0.0f }; // at controller value 0
    std::atomic<float> maxValue { 0.0f }; // at controller value 127
    bool hasRange = false;                // fixed: whether the dialog offers minValue and maxValue
};

// One complete set of rows. A reload builds a new set and swaps it in whole; rows are never added or removed.
struct MIDITables
{
    static constexpr int PROGRAM_ROWS = 128;
    static constexpr int CONTROL_ROWS = 3;

    MIDITables(); // the default rows

    std::array<ProgramChangeSettingItem, PROGRAM_ROWS> programChange;
    std::array<ControlChangeSettingItem, CONTROL_ROWS> controlChange;

    JUCE_DECLARE_NON_COPYABLE (MIDITables)
};

// The rows of the current tables, used like an OwnedArray of rows: [] gives null outside the table, size() is 0
// until the tables are first loaded. Message thread only: a row stays valid until the next loadSavedConfig or
// clearConfig, which replace every row.
template <typename Item, std::size_t count, std::array<Item, count> MIDITables::*rows>
class MIDITableRows
{
public:
    int size() const noexcept;
    Item* operator[] (int index) const noexcept;
    Item* begin() const noexcept;
    Item* end() const noexcept;
};

// The process-wide MIDI tables: 128 program-change rows (index = program number) and the three control-change
// rows "Previous Preset", "Next Preset" and "Output Volume", loaded from "MIDISettings" in the application
// settings file.
//
// Threads. The processor's constructor makes sure the tables are loaded, on the message thread, so the audio
// thread never creates or loads them. The audio thread reads them inside a ScopedRead. A reload builds new
// tables, swaps them in atomically and deletes the old ones on the calling (message) thread once no ScopedRead
// that might still see them is open.
//
// Editing (the MIDI settings dialog): write the fields of the rows reached through programChangeConfigs and
// controlChangeConfigs directly, on the message thread. Each field is one atomic value, so an edit is live for
// the MIDI handler at once and needs no further call; a dialog that edits several fields may be read between
// two of its writes (say a new minimum with the old maximum), which is harmless. Cancel is loadSavedConfig().
class MIDIConfig : public juce::DeletedAtShutdown
{
public:
    ~MIDIConfig() override;

    // The instance whose existence marks the tables as loaded; null until first use and again after shutdown
    // (the tables themselves stay until the process ends).
    static std::atomic<MIDIConfig*> midiConfig;

    // Creates the instance and loads the tables when that has not happened yet; exactly once, whichever thread
    // asks. Message thread: the processor's constructor and the MIDI settings dialog.
    static MIDIConfig* ensureLoaded();

    // Replaces the tables with the default rows, then applies the document stored under "MIDISettings" (none,
    // or text that is no XML document: the defaults stay). Numbers out of range are limited to their ranges:
    // presets to 0 and up, controller numbers to -1..127, Min and Max to 0..1; a program row whose "Number" is
    // outside 0..127 is ignored. Message thread.
    static void loadSavedConfig();

    // Replaces the tables with the default rows. Message thread.
    static void clearConfig();

    static const MIDITableRows<ProgramChangeSettingItem, MIDITables::PROGRAM_ROWS, &MIDITables::programChange>
        programChangeConfigs;
    static const MIDITableRows<ControlChangeSettingItem, MIDITables::CONTROL_ROWS, &MIDITables::controlChange>
        controlChangeConfigs;

    // The tables as the audio thread reads them: they are not deleted while this object lives. Keep it short
    // (copy out what is needed, then act); a reload on the message thread waits for it.
    class ScopedRead
    {
    public:
        ScopedRead() noexcept;
        ~ScopedRead() noexcept;

        // Null when the tables were never loaded.
        MIDITables* get() const noexcept { return tables; }
        MIDITables* operator->() const noexcept { return tables; }
        explicit operator bool() const noexcept { return tables != nullptr; }

        ScopedRead (const ScopedRead&) = delete;
        ScopedRead& operator= (const ScopedRead&) = delete;

    private:
        MIDITables* tables;
    };

    // The current tables, for the message thread; null before the first load.
    static MIDITables* currentTables() noexcept;

private:
    MIDIConfig() = default;

    // Publishes next and deletes the previous tables once no reader can see them.
    static void install (std::unique_ptr<MIDITables> next);

    JUCE_DECLARE_NON_COPYABLE (MIDIConfig)
};

template <typename Item, std::size_t count, std::array<Item, count> MIDITables::*rows>
int MIDITableRows<Item, count, rows>::size() const noexcept
{
    return MIDIConfig::currentTables() != nullptr ? static_cast<int> (count) : 0;
}

template <typename Item, std::size_t count, std::array<Item, count> MIDITables::*rows>
Item* MIDITableRows<Item, count, rows>::operator[] (int index) const noexcept
{
    auto* tables = MIDIConfig::currentTables();
    if (tables == nullptr || ! juce::isPositiveAndBelow (index, static_cast<int> (count)))
        return nullptr;
    return &(tables->*rows)[static_cast<std::size_t> (index)];
}

template <typename Item, std::size_t count, std::array<Item, count> MIDITables::*rows>
Item* MIDITableRows<Item, count, rows>::begin() const noexcept
{
    auto* tables = MIDIConfig::currentTables();
    return tables != nullptr ? (tables->*rows).data() : nullptr;
}

template <typename Item, std::size_t count, std::array<Item, count> MIDITables::*rows>
Item* MIDITableRows<Item, count, rows>::end() const noexcept
{
    auto* tables = MIDIConfig::currentTables();
    return tables != nullptr ? (tables->*rows).data() + count : nullptr;
}
