#pragma once

#include "core/catalogue/EffectListItem.h"
#include "editor/controls/DropdownButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A tile of the signal chain (pedal, amplifier, cabinet): a toggle button showing the stage's thumbnail, with
// the stage's name on a drop-down strip along its bottom edge. Clicks on the picture reach the tile itself; the
// strip opens the stage's menu. The owner sets the drop-down's kind and listener, the radio group and whether a
// click toggles the tile.
class EffectUnit : public juce::ToggleButton
{
public:
    EffectUnit();
    ~EffectUnit() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // Shows an entry (owned by the catalogue or the editor); null is ignored.
    void setEffectItem (EffectListItem* item);

    DropdownButton dropdown;
    juce::ImageButton imageButton;
    EffectListItem* effectItem = nullptr;

private:
    void showThumbnail (const juce::Image& image);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectUnit)
};
