/*
 * Carries test data into and out of the two stores the application reads, its settings file and
 * the preset database. A test builds a document with writtenMidiSettings and hands it to
 * storeMidiSettings, which saves it and then reloads the static MIDI tables. Scratch presets go
 * into the database behind the PresetsManager singleton, and stateOfPreset turns a stored row back
 * into a state to compare with.
 */
#include "MIDITestSupport.h"

#include "core/presets/SqliteResultset.h"
#include "core/text/NumberFormat.h"

// Registered during static initialisation, ahead of RUN_ALL_TESTS as googletest requires;
// googletest owns and deletes the object.
[[maybe_unused]] static auto* const juceEnvironment = ::testing::AddGlobalTestEnvironment (new JuceEnvironment);

void storeMidiSettings (const juce::String& text)
{
    {
        const auto properties = AppConfig::getApplicationProperties();
        auto* settings = properties->getUserSettings();
        ASSERT_NE (settings, nullptr);
        if (text.isEmpty())
            settings->removeValue (CONFIG_MIDI);
        else
            settings->setValue (CONFIG_MIDI, text);
        // save() writes the file now instead of leaving it for later. If it fails, the assertion
        // returns before the reload and the tables stay as they were.
        ASSERT_TRUE (settings->save());
    }
    MIDIConfig::loadSavedConfig();
}

juce::String writtenMidiSettings (const std::vector<WrittenControlRow>& controlRows,
                                  const std::vector<std::pair<int, int>>& programRows)
{
    juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <MIDISettings><ControlChangeSettings>";
    for (const auto& row : controlRows)
        text << "<CC ParamID=\"" << row.paramId << "\" Number=\"" << row.number << "\" Min=\""
             << NumberFormat::twoDecimals (row.minValue) << "\" Max=\"" << NumberFormat::twoDecimals (row.maxValue)
             << "\"/>";
    text << "</ControlChangeSettings><ProgramChangeSettings>";
    for (const auto& [number, preset] : programRows)
        text << "<PC Number=\"" << number << "\" Preset=\"" << preset << "\"/>";
    return text + "</ProgramChangeSettings></MIDISettings>";
}

namespace
{
int insertPreset (const juce::String& content)
{
    auto& connection = PresetsManager::instance()->connection;
    const auto error = connection.executeCommands ("INSERT INTO presets (name, content, catalog) VALUES (?, ?, ?)",
                                                   { "Scratch", content, "Scratch" });
    EXPECT_TRUE (error.isEmpty()) << error;
    // Takes the highest id for the row just inserted, which holds as long as ids grow and nothing
    // else inserts in between.
    auto rows = connection.executeQuery ("SELECT MAX(id) FROM presets");
    return rows->next() ? rows->getInt (0) : 0;
}
} // namespace

ScratchPreset::ScratchPreset (const PluginState& preset)
    : id (insertPreset (PresetUtil::toText (*preset.createXML (true))))
{
}

ScratchPreset::ScratchPreset (const juce::String& content) : id (insertPreset (content)) {}

// Deletes by id, which is why the class can't be copied: a copy going out of scope would remove
// the row the original still names.
ScratchPreset::~ScratchPreset()
{
    PresetsManager::instance()->connection.executeCommands ("DELETE FROM presets WHERE id = ?", { id });
}

std::unique_ptr<PluginState> stateOfPreset (int presetId)
{
    const auto document = juce::XmlDocument::parse (PresetsManager::instance()->getPresetContentByIndex (presetId));
    return document != nullptr ? std::make_unique<PluginState> (*document) : nullptr;
}

std::vector<int> presetsInMenuOrder()
{
    std::vector<int> ids;
    auto* presets = PresetsManager::instance();
    for (const auto& catalog : presets->getCatalogs())
        for (const auto& item : presets->getPresetsOfCatalog (catalog))
            ids.push_back (item.id);
    return ids;
}

void playMidi (PreparedProcessor& run, const std::vector<std::pair<int, juce::MidiMessage>>& messages)
{
    juce::MidiBuffer midi;
    for (const auto& [offset, message] : messages)
        midi.addEvent (message, offset);
    // The buffer's memory starts uninitialised, hence the clear. Offsets have to stay below
    // MIDI_BLOCK.
    juce::AudioBuffer<float> buffer (2, MIDI_BLOCK);
    buffer.clear();
    run.player.process (buffer, midi);
}
