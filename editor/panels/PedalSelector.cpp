/*
 * Shows one pedal's panel and swaps it when the combo box selection changes. The constructor
 * builds the panel for the state's pedal and loads its stored values; comboBoxChanged builds a new
 * one that takes over only the power setting. Both look the element up by the effect id, which
 * doubles as the combo box's item id.
 */
#include "editor/panels/PedalSelector.h"

#include "core/catalogue/EffectsManager.h"
#include "editor/ComponentIds.h"
#include "editor/EditorLayout.h"
#include "editor/panels/PanelParts.h"

namespace Layout = EditorLayout::PedalSelector;

PedalSelector::PedalSelector (PluginState* state, juce::Slider::Listener* sliders, juce::Button::Listener* buttons,
                              juce::ComboBox::Listener* comboListener)
    : sliderListener (sliders), buttonListener (buttons)
{
    auto* catalogue = EffectsManager::getInstance();
    for (auto* booster : catalogue->boosterList)
        pedalCombo.addItem (booster->name, booster->id);

    pedalCombo.addListener (this);
    pedalCombo.setComponentID (ID_COMBO_PEDAL);

    const int pedalId = state != nullptr ? state->pedalEffectID : 0;
    // Silent, because a notification would run comboBoxChanged and replace the panel with one
    // lacking the stored values.
    pedalCombo.setSelectedId (pedalId, juce::dontSendNotification);

    pedalPanel =
        std::make_unique<PedalComponent> (catalogue->getElementByEffectID (pedalId), sliderListener, buttonListener);
    addAndMakeVisible (pedalPanel.get());

    if (state != nullptr)
    {
        // Covers knobs and parameter switches only. Power comes from the bypass flag below,
        // inverted: bypassed means switched off.
        PanelParts::loadValues (pedalPanel->knobs, pedalPanel->switches, SWITCH_TYPE_PEDAL_PARAM,
                                state->pedalKnobValues);
        pedalPanel->setPowerSwitches (! state->pedalBypass);
    }

    // Comes after the panel is made, since the size change calls resized(), which centres it.
    setSize (Layout::WIDTH, Layout::HEIGHT);

    if (comboListener != nullptr)
        pedalCombo.addListener (comboListener);
}

PedalSelector::~PedalSelector() { pedalPanel.reset(); }

void PedalSelector::resized()
{
    if (pedalPanel != nullptr)
        pedalPanel->setCentrePosition (getWidth() / 2, getHeight() / 2);
}

void PedalSelector::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &pedalCombo)
        return;

    const auto* element = EffectsManager::getInstance()->getElementByEffectID (pedalCombo.getSelectedId());
    // Must be read before the assignment below, which deletes the old panel and its switches.
    const bool wasOn = pedalPanel != nullptr && pedalPanel->isPowerOn();

    pedalPanel = std::make_unique<PedalComponent> (element, sliderListener, buttonListener);
    pedalPanel->setPowerSwitches (wasOn);
    addAndMakeVisible (pedalPanel.get());
    // The selector's own size has not changed, so resized() does not run and the new panel is
    // placed here.
    pedalPanel->setCentrePosition (getWidth() / 2, getHeight() / 2 + Layout::CHANGED_PANEL_DROP);
}
