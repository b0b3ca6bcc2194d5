/*
 * Supplies the rows of a table of MIDI control change mappings, one per entry of
 * MIDIConfig::controlChangeConfigs. The parameter name is painted, while the number, minimum and
 * maximum cells hold sliders that refreshComponentForCell creates or reuses and fills from the
 * mapping. Row indexes are used directly as indexes into that list, so both must stay in the same
 * order.
 */
#include "editor/dialogs/MidiControlChangeSettingTable.h"

#include "core/midi/MIDIConfig.h"
#include "editor/EditorLayout.h"
#include "editor/dialogs/MidiSettingSlider.h"
#include "editor/dialogs/MidiTableCells.h"

namespace Layout = EditorLayout::MidiSettings;

void MidiControlChangeSettingTable::setUpTable (juce::TableListBox& table)
{
    MidiTableCells::prepareTable (table);
    MidiTableCells::addFixedColumn (table, "Parameter", nameColumn, Layout::CC_NAME_COLUMN_WIDTH);
    MidiTableCells::addFixedColumn (table, "CC#", numberColumn, Layout::CC_VALUE_COLUMN_WIDTH);
    MidiTableCells::addFixedColumn (table, "Min", minimumColumn, Layout::CC_VALUE_COLUMN_WIDTH);
    MidiTableCells::addFixedColumn (table, "Max", maximumColumn, Layout::CC_VALUE_COLUMN_WIDTH);
    MidiTableCells::attachModel (table, *this, Layout::ROW_HEIGHT, Layout::HEADER_HEIGHT);
}

int MidiControlChangeSettingTable::getNumRows() { return MIDIConfig::controlChangeConfigs.size(); }

void MidiControlChangeSettingTable::paintRowBackground (juce::Graphics& g, int, int, int, bool selected)
{
    MidiTableCells::paintRowBackground (g, selected);
}

// Only the name is drawn as text here; the other columns get an outline, since their values are
// shown by the slider placed in the cell.
void MidiControlChangeSettingTable::paintCell (juce::Graphics& g, int row, int column, int width, int height, bool)
{
    MIDIConfig::ensureLoaded();
    const auto* mapping = MIDIConfig::controlChangeConfigs[row];
    if (column == nameColumn && mapping != nullptr)
        MidiTableCells::paintText (g, mapping->name, width, height);
    else
        MidiTableCells::drawOutline (g, width, height);
}

juce::Component* MidiControlChangeSettingTable::refreshComponentForCell (int row, int column, bool selected,
                                                                         juce::Component* existingComponent)
{
    MIDIConfig::ensureLoaded();
    const auto* mapping = MIDIConfig::controlChangeConfigs[row];
    // The table hands over ownership of the existing component, so one that is not returned must
    // be deleted here.
    if (mapping == nullptr || (column != numberColumn && column != minimumColumn && column != maximumColumn))
    {
        delete existingComponent;
        return nullptr;
    }

    const bool percent = column != numberColumn;
    // The cast gives null both for an empty cell and for a component of another type; deleting
    // null is harmless, so one branch serves both.
    auto* slider = dynamic_cast<MidiSettingSlider*> (existingComponent);
    if (slider == nullptr)
    {
        delete existingComponent;
        slider = new MidiSettingSlider (percent);
    }

    // A reused slider may have served another row, so its column and row are set before its text
    // is updated.
    slider->sliderKind = column;
    slider->rowIndex = row;
    slider->showRowSelected (selected);
    if (percent)
    {
        // A mapping without a range still shows its limits, but they cannot be edited.
        slider->setEnabled (mapping->hasRange);
        // Limits are stored as fractions and shown as percentages: 0.25 becomes 25. The controller
        // number below is passed unscaled.
        const float fraction = column == minimumColumn ? mapping->minValue.load() : mapping->maxValue.load();
        slider->setValue (fraction * 100.0f, juce::sendNotificationAsync);
    }
    else
    {
        slider->setValue (mapping->ccNumber.load(), juce::sendNotificationAsync);
    }
    // The text depends on the row too, which may have changed while the value did not.
    slider->updateText();
    return slider;
}

void MidiControlChangeSettingTable::cellClicked (int, int, const juce::MouseEvent&) {}

int MidiControlChangeSettingTable::getColumnAutoSizeWidth (int) { return 50; }
