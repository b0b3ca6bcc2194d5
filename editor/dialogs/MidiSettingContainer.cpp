#include "editor/dialogs/MidiSettingContainer.h"

#include "editor/ComponentIds.h"
#include "editor/dialogs/MidiSettingsComponent.h"

MidiSettingContainer::MidiSettingContainer (MidiSettingsComponent& dialog)
    : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop)
{
    programChangeModel.setUpTable (programChangeTable);
    controlChangeModel.setUpTable (controlChangeTable);

    // The owner is known before the first tab is added, which makes that tab current and reports it.
    owner = &dialog;
    addTab ("Program Change", juce::Colours::grey, &programChangeTable, false);
    addTab ("Control Change", juce::Colours::grey, &controlChangeTable, false);
    getTabbedButtonBar().getTabButton (programChangeTab)->setComponentID (ID_BAR_BTN_MIDI_PC);
    getTabbedButtonBar().getTabButton (controlChangeTab)->setComponentID (ID_BAR_BTN_MIDI_CC);
    // The tab widths come from the look-and-feel by these ids: lay the bar out again now that they are set.
    getTabbedButtonBar().resized();
}

MidiSettingContainer::~MidiSettingContainer()
{
    // The tabs go before the tables they show, and no tab change reaches the owner meanwhile.
    owner = nullptr;
    clearTabs();
    programChangeTable.setModel (nullptr);
    controlChangeTable.setModel (nullptr);
}

void MidiSettingContainer::paint (juce::Graphics&) {}

void MidiSettingContainer::currentTabChanged (int newIndex, const juce::String&)
{
    if (owner != nullptr)
        owner->showButtonsOfTab (newIndex);
}
