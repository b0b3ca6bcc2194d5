#include "editor/panels/EffectSelectSidePanel.h"

#include "editor/EditorLayout.h"

#include <cmath>

EffectSelectSidePanel::EffectSelectSidePanel (EffectSelectListener* listener)
    : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop),
      ampViewport (juce::String()),
      cabViewport (juce::String())
{
    ampSelectArea = new EffectSelectArea (EFFECT_TYPE_AMP);
    cabSelectArea = new EffectSelectArea (EFFECT_TYPE_CABINET);
    ampViewport.setViewedComponent (ampSelectArea, true);
    cabViewport.setViewedComponent (cabSelectArea, true);

    addTab ("Amplifiers", juce::Colour (0x00000000), &ampViewport, false);
    addTab ("Cabinets", juce::Colour (0x00000000), &cabViewport, false);

    ampSelectArea->addListener (listener);
    cabSelectArea->addListener (listener);

    ampViewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
    cabViewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
}

// The viewports, cabinets first, each deleting its grid; then the tabs.
EffectSelectSidePanel::~EffectSelectSidePanel() = default;

int EffectSelectSidePanel::areaHeightFor (int entries)
{
    const float rows = std::ceil ((float) entries * 0.5f + 1.0f);
    return juce::roundToInt (rows * (float) EditorLayout::SidePanel::ROW_HEIGHT);
}

void EffectSelectSidePanel::resized()
{
    if (laidOut)
        return;

    juce::TabbedComponent::resized();
    // Adding the tabs lays the panel out before it has a size: the grids wait for a real one.
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    const int tabBarHeight = getTabbedButtonBar().getHeight();
    for (auto [area, viewport] :
         { std::pair { ampSelectArea, &ampViewport }, std::pair { cabSelectArea, &cabViewport } })
    {
        area->setBounds (0, tabBarHeight, juce::jmax (0, getWidth() - viewport->getScrollBarThickness()),
                         areaHeightFor (area->cells.size()));
        // Reaches below the panel by the tab bar's height; the grid's spare row keeps its last cells in view.
        viewport->setBounds (0, tabBarHeight, getWidth(), getHeight());
    }
    laidOut = true;
}

void EffectSelectSidePanel::paint (juce::Graphics& g)
{
    {
        // The tab component leaves the clip narrowed to its outline.
        juce::Graphics::ScopedSaveState state (g);
        juce::TabbedComponent::paint (g);
    }
    g.fillAll (juce::Colours::black);
    g.setColour (juce::Colour (0xff666667));
    g.drawLine (0.0f, 0.0f, 0.0f, (float) getHeight(), 1.0f);
}
