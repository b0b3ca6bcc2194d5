#pragma once

#include "core/catalogue/EffectListItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

// One entry of an effect grid: the entry's thumbnail above its name, framed in orange under the mouse.
class EffectSelectCell : public juce::Button
{
public:
    // The entry belongs to the catalogue, which outlives the editor.
    explicit EffectSelectCell (EffectListItem* item);
    ~EffectSelectCell() override;

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    EffectListItem* effectItem = nullptr;

    static constexpr juce::uint32 NAME_COLOUR = 0xddffffff;
    static constexpr juce::uint32 HIGHLIGHT_COLOUR = 0xffe19f11;
    // Small enough for the catalogue's longer names ("Blackface Reverb 22") to fit the 112 px strip whole: at the
    // drawing context's own 14 px six of them would lose their endings ("American Lead 2...").
    static constexpr float NAME_FONT_HEIGHT = 13.0f;
    static juce::Font nameFont() { return juce::Font (NAME_FONT_HEIGHT); }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectSelectCell)
};
