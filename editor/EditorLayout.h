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
} // namespace EditorLayout
