#pragma once

#include "editor/panels/EffectSelectCell.h"
#include "editor/panels/EffectSelectListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A grid of one catalogue list (amplifiers, cabinets or boosters by effectType), a cell per entry in list order,
// wrapped two to a row by a flex box. Cell clicks go to the registered listeners; the area decides nothing.
class EffectSelectArea : public juce::Component, public juce::Button::Listener
{
public:
    // Builds the cells of the catalogue list of that kind (an EFFECT_TYPE); any other kind gives no cells. The
    // area gets its size from its owner.
    explicit EffectSelectArea (int effectType);
    ~EffectSelectArea() override;

    void resized() override;
    // Tells every listener, the one added last first; stops when a listener deletes the area.
    void buttonClicked (juce::Button* button) override;

    // Ignores null and listeners already registered. Listeners outlive the area: there is no removal.
    void addListener (EffectSelectListener* listener);

    juce::OwnedArray<EffectSelectCell> cells; // one per entry, in list order
    int effectType = 0;
    juce::FlexBox flexBox;

private:
    juce::Array<EffectSelectListener*> selectListeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectSelectArea)
};
