#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The control-change tab's table: "Previous Preset", "Next Preset" and "Output Volume", each with its controller
// number and, where the row has one, its range, edited in MidiSettingSlider cells. Holds no data: the rows are
// the live MIDI tables.
class MidiControlChangeSettingTable : public juce::TableListBoxModel
{
public:
    enum Columns
    {
        nameColumn = 1,
        numberColumn = 2,
        minimumColumn = 3,
        maximumColumn = 4
    };

    MidiControlChangeSettingTable() = default;
    ~MidiControlChangeSettingTable() override = default;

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
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiControlChangeSettingTable)
};
