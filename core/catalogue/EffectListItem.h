#pragma once

#include <juce_core/juce_core.h>

enum EFFECT_TYPE
{
    EFFECT_TYPE_AMP = 1,
    EFFECT_TYPE_CABINET = 2,
    EFFECT_TYPE_BOOSTER = 3
};

// One entry of an effect list. Entries order and compare by name alone, code point by code point with case
// significant, so a sorted set holds one entry per name.
struct EffectListItem
{
    juce::String name;
    juce::String thumbImage; // relative to the image folder, for ResLoader::getImage
    int id = 0;
    int kind = 0; // an EFFECT_TYPE

    bool operator<(const EffectListItem& other) const noexcept { return name.compare (other.name) < 0; }
    bool operator== (const EffectListItem& other) const noexcept { return name == other.name; }
};
