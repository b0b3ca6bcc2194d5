#pragma once

#include <juce_core/juce_core.h>

// The names the editor gives its components, by which its handlers and its look and feel tell them apart.

// ---- component ids: each text is the constant's own name
#define TONZIK_COMPONENT_ID(name) inline const juce::String name (#name);
TONZIK_COMPONENT_ID (ID_BTN_PRESET_SAVE)
TONZIK_COMPONENT_ID (ID_BTN_PRESET_SAVE_AS)
TONZIK_COMPONENT_ID (ID_BTN_PRESET_SAVE_AS_OK)
TONZIK_COMPONENT_ID (ID_BTN_PRESET_SAVE_AS_CANCEL)
TONZIK_COMPONENT_ID (ID_BTN_PRESET_DELETE)
TONZIK_COMPONENT_ID (ID_BTN_PRESET_PREVIOUS)
TONZIK_COMPONENT_ID (ID_BTN_PRESET_NEXT)
TONZIK_COMPONENT_ID (ID_BTN_LOAD_IR)
TONZIK_COMPONENT_ID (ID_BTN_AMP_POWER)
TONZIK_COMPONENT_ID (ID_BTN_IRLOADER_POWER)
TONZIK_COMPONENT_ID (ID_BTN_STOMP_POWER)
TONZIK_COMPONENT_ID (ID_BTN_DELAY_POWER)
TONZIK_COMPONENT_ID (ID_BTN_REVERB_POWER)
TONZIK_COMPONENT_ID (ID_BTN_NOISE_GATE_SWITCH)
TONZIK_COMPONENT_ID (ID_BTN_INFO)
TONZIK_COMPONENT_ID (ID_BTN_MIDI_SETTINGS)
TONZIK_COMPONENT_ID (ID_BTN_STOMP)
TONZIK_COMPONENT_ID (ID_BAR_BTN_MIDI_PC)
TONZIK_COMPONENT_ID (ID_BAR_BTN_MIDI_CC)
TONZIK_COMPONENT_ID (ID_COMBO_PEDAL)
TONZIK_COMPONENT_ID (ID_COMBO_DELAY)
TONZIK_COMPONENT_ID (SLIDER_ID_MIDI_SETTINGS)
#undef TONZIK_COMPONENT_ID

// ---- the Save As dialog's name fields: the characters they take, and the category box's component name
inline const juce::String FILENAME_ALLOWED_CHARS ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz _-1234567890");
inline const juce::String COMBOBOX_NAME_SAVE_PRESET ("save_preset_combobox_name");

// ---- menu item id of "IR Loader" in the cabinet menu (every other item id is an effect or preset id)
constexpr int ID_MENU_IR_LOADER = 6164;

// ---- component property holding a control's parameter index (-1 when it has none)
inline const juce::Identifier IDENT_PARAM_ID ("PARAM_ID");
