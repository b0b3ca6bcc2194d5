#pragma once

#include <juce_graphics/juce_graphics.h>

// Every fixed rectangle of the editor's layout, in one place. Positions are in the coordinates of the component
// that holds the control (the editor for EditorLayout::Frame, the bar for EditorLayout::TopBar, and so on).
// Rectangles that follow from others (a switch beside its tile, a caption under its knob) are computed where
// they are used, from these.
namespace EditorLayout
{
using R = juce::Rectangle<int>;

// The editor itself and its direct children.
namespace Frame
{
inline constexpr int WIDTH = 1200;
inline constexpr int HEIGHT = 620;
inline const R TOP_TOOL_BAR { 0, 0, 1200, 44 };
inline const R BOTTOM_BAR { 0, 505, 924, 115 };
inline const R SIDE_PANEL { 924, 44, 276, 576 };
inline const R PEDAL_UNIT { 70, 64, 130, 77 };
inline const R AMP_UNIT { 270, 64, 130, 77 };
inline const R CAB_UNIT { 520, 64, 130, 77 };
// A tile's power switch sits this far left of the tile and above its bottom edge.
inline constexpr int TILE_SWITCH_OFFSET = 25;
inline constexpr int TILE_SWITCH_SIZE = 22;
// Panels are centred in the working area left of the side panel, with their top edge here.
inline constexpr int PANEL_AREA_WIDTH = 924;
inline constexpr int PANEL_TOP = 151;
inline const R IR_LOADER_PANEL { 28, 151, 800, 345 };
// The background picture covers the working area (and reaches under the bottom bar).
inline const R BACKGROUND { 0, 44, 924, 505 };
} // namespace Frame

// The side panel's effect grids: cells of a picture over a name strip, laid out by a flex box in rows of two.
namespace SidePanel
{
inline constexpr int CELL_WIDTH = 112;
inline constexpr int CELL_HEIGHT = 69;
inline constexpr int CELL_NAME_HEIGHT = 16; // the strip under the picture
inline constexpr int CELL_MARGIN = 8;       // on every side of a cell
// One row: a cell and its two margins.
inline constexpr int ROW_HEIGHT = CELL_HEIGHT + 2 * CELL_MARGIN;
} // namespace SidePanel

// An effect tile (pedal, amplifier, cabinet): its thumbnail over a drop-down strip.
namespace Tile
{
inline constexpr int NAME_STRIP_HEIGHT = 24;
inline constexpr float CORNER_RADIUS = 3.0f; // of the fill while the tile is toggled on
} // namespace Tile

// The top tool bar, in the bar's coordinates at the editor's size (Frame::TOP_TOOL_BAR).
namespace TopBar
{
inline const R PRESET_DROPDOWN { 72, 10, 180, 24 };
// The triangle buttons stacked right of the drop-down.
inline const R PREVIOUS_BUTTON { 257, 12, 15, 8 };
inline const R NEXT_BUTTON { 257, 24, 15, 8 };
// The three preset buttons touch each other.
inline const R SAVE_BUTTON { 277, 10, 80, 24 };
inline const R SAVE_AS_BUTTON { 357, 10, 80, 24 };
inline const R DELETE_BUTTON { 437, 10, 80, 24 };
inline const R MIDI_BUTTON { 1060, 9, 60, 25 };
inline const R INFO_BUTTON { 1120, 9, 60, 25 };
} // namespace TopBar

// The bottom bar, in the bar's coordinates at the editor's size (Frame::BOTTOM_BAR).
namespace BottomBar
{
inline const R INPUT_METER { 55, 25, 102, 17 };
inline const R INPUT_KNOB { 74, 50, 64, 64 };
inline const R NOISE_GATE_SWITCH { 176, 25, 39, 67 };
inline const R NOISE_GATE_KNOB { 232, 50, 64, 64 };
inline const R DELAY_SWITCH { 320, 25, 39, 67 };
inline const R DELAY_TYPE_BOX { 365, 26, 90, 16 }; // never shown
// The delay knob of PARAM_ID i sits DELAY_KNOB_SPACING * i to the right of the first.
inline const R FIRST_DELAY_KNOB { 368, 50, 64, 64 };
inline constexpr int DELAY_KNOB_SPACING = 81;
inline const R REVERB_SWITCH { 602, 25, 39, 67 };
inline const R REVERB_KNOB { 660, 50, 64, 64 };
inline const R OUTPUT_METER { 767, 25, 102, 17 };
inline const R OUTPUT_KNOB { 786, 50, 64, 64 };
} // namespace BottomBar

// Where the amplifier and cabinet panels sit in the editor: centred in the working area (the division truncates
// toward zero, so a panel wider than the area starts left of it), top edge at the panel row.
namespace PanelArea
{
inline juce::Point<int> topLeftFor (int panelWidth)
{
    return { (Frame::PANEL_AREA_WIDTH - panelWidth) / 2, Frame::PANEL_TOP };
}
} // namespace PanelArea

// The cabinet panel's fixed controls, whatever size its picture gives the panel.
namespace CabinetPanel
{
inline const R PRESENCE_KNOB { 280, 25, 120, 70 };
inline const R LPF_KNOB { 420, 25, 117, 70 };
inline const R HPF_KNOB { 550, 25, 117, 70 };
inline const R PRESENCE_LABEL { 337, 68, 75, 16 };
inline const R LPF_LABEL { 494, 68, 35, 16 };
inline const R HPF_LABEL { 625, 68, 35, 16 };
inline const R POWER_SWITCH { 717, 45, 39, 24 };
// The knobs' value boxes, right of the knob.
inline constexpr int TEXT_BOX_WIDTH = 50;
inline constexpr int TEXT_BOX_HEIGHT = 18;
} // namespace CabinetPanel

// The impulse-response panel (Frame::IR_LOADER_PANEL) and its information area.
namespace IRLoaderPanel
{
inline const R WAV_INFO { 347, 40, 398, 140 };
inline const R LPF_KNOB { 367, 179, 92, 117 };
inline const R HPF_KNOB { 492, 179, 92, 117 };
inline const R LEVEL_KNOB { 647, 179, 92, 117 };
// Each caption is its knob's rectangle moved down by this much, with the text at its top.
inline constexpr int CAPTION_DROP = 110;
// The knobs' value boxes, below the knob.
inline constexpr int TEXT_BOX_WIDTH = 50;
inline constexpr int TEXT_BOX_HEIGHT = 18;
// "Load..." and the power switch hang off the information area's right edge (and, for the button, its bottom).
inline constexpr int LOAD_BUTTON_FROM_RIGHT = 100;
inline constexpr int LOAD_BUTTON_FROM_BOTTOM = 35;
inline constexpr int LOAD_BUTTON_WIDTH = 70;
inline constexpr int LOAD_BUTTON_HEIGHT = 22;
inline constexpr int POWER_SWITCH_FROM_RIGHT = 45;
inline constexpr int POWER_SWITCH_Y = 55;
inline constexpr int POWER_SWITCH_SIZE = 22;

// Inside the information area: the waveform inset from its sides and top, ending a little above the two text
// lines at its bottom (the file name over the waveform of a loud response would be unreadable).
inline constexpr int WAVEFORM_INSET_X = 25;
inline constexpr int WAVEFORM_TOP = 30;
inline constexpr int WAVEFORM_GAP_ABOVE_TEXT = 5;
inline constexpr int TEXT_X = 20;
inline constexpr int TEXT_WIDTH = 200;
inline constexpr int TEXT_HEIGHT = 20;
inline constexpr int FORMAT_TEXT_FROM_BOTTOM = 25; // the name sits one line above the format
} // namespace IRLoaderPanel

// The pedal chooser in its call-out: the pedal's panel centred in it, lower by CHANGED_PANEL_DROP once the pedal
// was changed inside the chooser.
namespace PedalSelector
{
inline constexpr int WIDTH = 300;
inline constexpr int HEIGHT = 365;
inline constexpr int CHANGED_PANEL_DROP = 20;
} // namespace PedalSelector

// The Save As window (as large as the editor) and its dialog box, in the box's coordinates.
namespace SaveAs
{
inline constexpr int BOX_WIDTH = 320;
inline constexpr int BOX_HEIGHT = 237;
inline constexpr int TITLE_HEIGHT = 34;
inline const R FIELD_PANEL { 10, 44, 300, 130 };
inline const R NAME_LABEL { 15, 65, 80, 34 };
inline const R NAME_EDITOR { 100, 65, 200, 34 };
inline const R CATEGORY_LABEL { 15, 119, 80, 34 };
inline const R CATEGORY_BOX { 100, 119, 200, 34 };
inline const R OK_BUTTON { 252, 207, 58, 19 };
inline const R CANCEL_BUTTON { 184, 207, 58, 19 };
} // namespace SaveAs

// The MIDI settings dialog, its learn overlay and its two tables.
namespace MidiSettings
{
inline constexpr int WIDTH = 430;
inline constexpr int HEIGHT = 456;
inline constexpr int TITLE_HEIGHT = 34;
inline const R CONTAINER { 10, 40, 410, 360 };
inline const R OK_BUTTON { 366, 424, 54, 22 };
inline const R CANCEL_BUTTON { 302, 424, 54, 22 };
inline const R REMOVE_BUTTON { 10, 424, 54, 22 }; // "Learn" takes the same place on the other tab
inline const R RECEIVE_CHANNEL_BOX { 356, 44, 64, 24 };
inline const R RECEIVE_CHANNEL_LABEL { 256, 44, 100, 24 };
// The learn overlay covers the dialog; its box is centred in it.
inline constexpr int LEARN_BOX_WIDTH = 200;
inline constexpr int LEARN_BOX_HEIGHT = 60;
// A small button under the label, inside the box.
inline constexpr int LEARN_CANCEL_WIDTH = 44;
inline constexpr int LEARN_CANCEL_HEIGHT = 12;
inline constexpr int ROW_HEIGHT = 24;
inline constexpr int HEADER_HEIGHT = 24;
inline constexpr int PC_NUMBER_COLUMN_WIDTH = 50;
inline constexpr int PC_TABLE_WIDTH = 360; // the preset column takes what the number column and scroll bar leave
inline constexpr int CC_NAME_COLUMN_WIDTH = 130;
inline constexpr int CC_VALUE_COLUMN_WIDTH = 93;
} // namespace MidiSettings

// The about panel.
namespace AppInfo
{
inline constexpr int WIDTH = 525;
inline constexpr int HEIGHT = 300;
inline constexpr int TITLE_HEIGHT = 34;
inline const R TITLE { 0, 0, 525, 34 };
inline const R CLOSE_BUTTON { 499, 9, 17, 17 };
inline const R LOGO { 39, 73, 70, 70 };
inline const R VERSION { 34, 153, 80, 25 };
inline const R CHECK_UPDATE_BUTTON { 24, 208, 100, 25 };
inline const R ABOUT_TEXT { 148, 73, 330, 120 };
inline const R HELP_CENTER_BUTTON { 343, 208, 80, 25 };
inline const R LEARN_MORE_BUTTON { 428, 208, 80, 25 };
inline const R NOTICE { 0, 274, 525, 20 };
inline const R SPINNER { 237, 125, 50, 50 };
} // namespace AppInfo
} // namespace EditorLayout
