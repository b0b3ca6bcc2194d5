#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The program-change tab's table: one row per MIDI program number (000 to 127) with the preset it recalls, chosen
// in a PresetSelectComponent cell. Holds no data: the rows are the live MIDI tables.
class MidiProgramChangeSettingTable : public juce::TableListBoxModel
{
public:
    enum Columns
    {
        numberColumn = 1,
        presetColumn = 2
    };

    MidiProgramChangeSettingTable() = default;
    ~MidiProgramChangeSettingTable() override = default;

    // Outline, header, columns and row sizes of the table that shows this model.
    void setUpTable (juce::TableListBox& table);

    int getNumRows() override;
    void paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics& g, int row, int column, int width, int height, bool selected) override;
    juce::Component* refreshComponentForCell (int row, int column, bool selected,
                                              juce::Component* existingComponent) override;
    void cellClicked (int row, int column, const juce::MouseEvent& e) override;
    int getColumnAutoSizeWidth (int column) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiProgramChangeSettingTable)
};
