#pragma once

#include <juce_core/juce_core.h>

// One preset as lists and menus show it: its row id in the preset database and its name.
struct PresetItem
{
    int id = 0;
    juce::String name;
};
