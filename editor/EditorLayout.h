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
} // namespace EditorLayout
