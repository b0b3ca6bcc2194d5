/*
 * Pairs each table with its model and tells the dialog which tab is showing, so that it can swap
 * its buttons.
 */
#pragma once

#include "editor/dialogs/MidiControlChangeSettingTable.h"
#include "editor/dialogs/MidiProgramChangeSettingTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MidiSettingsComponent;

// The two tabs of the MIDI settings dialog, "Program Change" and "Control Change", each showing its table.
class MidiSettingContainer : public juce::TabbedComponent
{
public:
    explicit MidiSettingContainer (MidiSettingsComponent& owner);
    ~MidiSettingContainer() override;

    void paint (juce::Graphics& g) override;
    void currentTabChanged (int newIndex, const juce::String& name) override;

    // The models are declared after the tables and so are destroyed first; the destructor takes
    // them out of the tables before that.
    juce::TableListBox programChangeTable;
    juce::TableListBox controlChangeTable;
    MidiProgramChangeSettingTable programChangeModel;
    MidiControlChangeSettingTable controlChangeModel;

    // These are tab indexes, so they must match the order of the addTab calls.
    enum Tabs
    {
        programChangeTab = 0,
        controlChangeTab = 1
    };

private:
    MidiSettingsComponent* owner = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiSettingContainer)
};
