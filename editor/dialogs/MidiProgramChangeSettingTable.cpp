/*
 * Feeds a two-column table whose row index is itself the program number: the number is painted,
 * the preset is a cell component. For that cell refreshComponentForCell looks up the row's
 * mapping, then the preset's name, and reuses the old component when it can. Nothing is cached
 * here, so a changed mapping shows only when the table refreshes the row.
 */
#include "editor/dialogs/MidiProgramChangeSettingTable.h"

#include "core/midi/MIDIConfig.h"
#include "core/presets/PresetsManager.h"
#include "editor/EditorLayout.h"
#include "editor/dialogs/MidiTableCells.h"
#include "editor/dialogs/PresetSelectComponent.h"

namespace Layout = EditorLayout::MidiSettings;

void MidiProgramChangeSettingTable::setUpTable (juce::TableListBox& table)
{
    MidiTableCells::prepareTable (table);
    MidiTableCells::addFixedColumn (table, "PC", numberColumn, Layout::PC_NUMBER_COLUMN_WIDTH);
    // Must follow prepareTable, which sets the outline thickness to 1: the outline then takes 4
    // pixels here, besides the scroll bar.
    const int presetWidth =
        Layout::PC_TABLE_WIDTH - table.getViewport()->getScrollBarThickness() - 4 * table.getOutlineThickness();
    MidiTableCells::addFixedColumn (table, "Preset", presetColumn, presetWidth);
    MidiTableCells::attachModel (table, *this, Layout::ROW_HEIGHT, Layout::HEADER_HEIGHT);
}

int MidiProgramChangeSettingTable::getNumRows() { return MIDITables::PROGRAM_ROWS; }

void MidiProgramChangeSettingTable::paintRowBackground (juce::Graphics& g, int, int, int, bool selected)
{
    MidiTableCells::paintRowBackground (g, selected);
}

void MidiProgramChangeSettingTable::paintCell (juce::Graphics& g, int row, int column, int width, int height, bool)
{
    if (column == numberColumn)
        MidiTableCells::paintText (g, juce::String::formatted ("%03d", row), width, height);
    else
        MidiTableCells::drawOutline (g, width, height);
}

juce::Component* MidiProgramChangeSettingTable::refreshComponentForCell (int row, int column, bool,
                                                                         juce::Component* existingComponent)
{
    if (column != presetColumn)
    {
        // The table gives up the old component with this call, so one that is not returned has to
        // be deleted here or it leaks.
        delete existingComponent;
        return nullptr;
    }

    MIDIConfig::ensureLoaded();
    const auto* mapping = MIDIConfig::programChangeConfigs[row];
    const auto item = PresetsManager::instance()->getPresetItem (mapping != nullptr ? mapping->presetId.load() : 0);
    // No preset (0, -1 removed, or a row that is gone) shows an empty cell rather than "Default".
    const auto label = item.id != 0 ? item.name : juce::String();

    // Null for a missing component as well as for one of another type; deleting null does nothing.
    auto* cell = dynamic_cast<PresetSelectComponent*> (existingComponent);
    if (cell == nullptr)
    {
        delete existingComponent;
        cell = new PresetSelectComponent (label);
    }
    // The table reuses cells for other rows as it scrolls, so row and name are set on each
    // refresh, not just on creation.
    cell->rowIndex = row;
    cell->setName (label);
    return cell;
}

void MidiProgramChangeSettingTable::cellClicked (int, int, const juce::MouseEvent&) {}

int MidiProgramChangeSettingTable::getColumnAutoSizeWidth (int column) { return column == numberColumn ? 50 : 330; }
