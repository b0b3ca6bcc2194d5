#pragma once

#include "editor/panels/EffectSelectArea.h"
#include "editor/panels/EffectSelectListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The chooser along the editor's right edge: the tabs "Amplifiers" and "Cabinets", each a scrolling grid of the
// catalogue's entries of that kind. Cell clicks go to the listener given at construction (the editor).
class EffectSelectSidePanel : public juce::TabbedComponent
{
public:
    explicit EffectSelectSidePanel (EffectSelectListener* listener);
    ~EffectSelectSidePanel() override;

    void paint (juce::Graphics&) override;
    // Lays the grids out once, at the first size the panel gets; later sizes leave them alone.
    void resized() override;

    // Grid height for a number of entries: two to a row plus one spare row, so the last row clears the part of
    // the viewport that reaches below the panel.
    static int areaHeightFor (int entries);

    static constexpr int AMP_TAB = 0;
    static constexpr int CAB_TAB = 1;

    EffectSelectArea* ampSelectArea = nullptr; // owned by ampViewport
    EffectSelectArea* cabSelectArea = nullptr; // owned by cabViewport
    juce::Viewport ampViewport;
    juce::Viewport cabViewport;
    bool laidOut = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectSelectSidePanel)
};
