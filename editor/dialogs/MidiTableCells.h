#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What every cell of the two MIDI tables shares, drawn or component.
namespace MidiTableCells
{
inline const juce::Colour SELECTED_ROW { 0xff90671f };
inline const juce::Colour ROW { 0xff16181c };

// The thin grey frame around a cell.
inline void drawOutline (juce::Graphics& g, int width, int height)
{
    g.setColour (juce::Colours::grey);
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height), 0.5f);
}

inline void paintRowBackground (juce::Graphics& g, bool selected) { g.fillAll (selected ? SELECTED_ROW : ROW); }

// A cell's text: white, centred, shortened with an ellipsis, then the frame.
inline void paintText (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.setColour (juce::Colours::white);
    g.drawText (text, 0, 0, width, height, juce::Justification::centred, true);
    drawOutline (g, width, height);
}
// The frame, scroll bars and header colours both tables share, before their columns are added.
inline void prepareTable (juce::TableListBox& table)
{
    table.setColour (juce::ListBox::outlineColourId, juce::Colour (0xffe0a638));
    table.setOutlineThickness (1);
    table.getViewport()->setScrollBarsShown (true, false);
    auto& header = table.getHeader();
    header.setColour (juce::TableHeaderComponent::backgroundColourId, juce::Colour (0xffe0a638));
    header.setColour (juce::TableHeaderComponent::textColourId, juce::Colours::black);
}

// Then, with the columns in place, the model and the row and header heights.
inline void attachModel (juce::TableListBox& table, juce::TableListBoxModel& model, int rowHeight, int headerHeight)
{
    table.setModel (&model);
    table.setRowHeight (rowHeight);
    table.setHeaderHeight (headerHeight);
}

// A column of one fixed width that can be neither resized, moved nor sorted.
inline void addFixedColumn (juce::TableListBox& table, const juce::String& name, int id, int width)
{
    table.getHeader().addColumn (name, id, width, width, width, juce::TableHeaderComponent::visible);
}
} // namespace MidiTableCells
