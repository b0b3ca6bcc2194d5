#include "editor/dialogs/PresetSelectComponent.h"

#include "core/midi/MIDIConfig.h"
#include "core/presets/PresetsManager.h"
#include "editor/dialogs/MidiTableCells.h"

#include <cmath>

namespace
{
// Nearest integer, halves to even.
int roundEven (float value) { return (int) std::nearbyint (value); }
} // namespace

PresetSelectComponent::PresetSelectComponent (const juce::String& presetName)
{
    setName (presetName);
    setWantsKeyboardFocus (false); // nothing shows a focus, and Return would open the menu again
    addListener (this);
}

PresetSelectComponent::~PresetSelectComponent() { removeListener (this); }

void PresetSelectComponent::mouseDown (const juce::MouseEvent& e)
{
    // The row underneath selects itself; the press is then the button's own, so one click also opens the menu.
    if (auto* row = getParentComponent())
        row->mouseDown (e.getEventRelativeTo (row));
    juce::TextButton::mouseDown (e);
}

void PresetSelectComponent::paintButton (juce::Graphics& g, bool, bool)
{
    const int w = getWidth();
    const int h = getHeight();
    const auto font = getLookAndFeel().getTextButtonFont (*this, h);
    const auto name = getName();

    const int yIndent = juce::jmin (roundEven ((float) h * 0.3f), 4);
    // The name's box is centred in the cell and never wider than it, so a long name ends in an ellipsis.
    const int boxWidth =
        juce::jmin (w, (int) std::ceil (font.getStringWidthFloat (name)) + roundEven ((float) h * 0.25f) + 10);
    const int boxX = roundEven ((float) (w - boxWidth) * 0.5f);

    g.setColour (juce::Colours::white);
    g.setFont (font);
    g.drawText (name, boxX, yIndent, boxWidth, h - 2 * yIndent, juce::Justification::centredLeft, true);
    MidiTableCells::drawOutline (g, w, h);
}

juce::PopupMenu PresetSelectComponent::makePresetMenu()
{
    auto* presets = PresetsManager::instance();
    juce::PopupMenu menu;
    for (const auto& catalog : presets->getCatalogs())
    {
        juce::PopupMenu presetsOfCatalog;
        for (const auto& preset : presets->getPresetsOfCatalog (catalog))
            presetsOfCatalog.addItem (preset.id, preset.name);
        menu.addSubMenu (catalog, presetsOfCatalog);
    }
    return menu;
}

void PresetSelectComponent::applyChoice (int presetId)
{
    if (presetId == 0)
        return;
    MIDIConfig::ensureLoaded();
    if (auto* row = MIDIConfig::programChangeConfigs[rowIndex])
        row->presetId = presetId;
    setName (PresetsManager::instance()->getPresetItem (presetId).name);
    repaint();
}

void PresetSelectComponent::buttonClicked (juce::Button*)
{
    juce::Component::SafePointer<PresetSelectComponent> alive (this);
    const int chosen =
        makePresetMenu().showMenu (juce::PopupMenu::Options().withTargetComponent (this).withMaximumNumColumns (1));
    if (alive == nullptr)
        return;

    applyChoice (chosen);
    // The menu took the mouse: settle the button as a lost focus would.
    focusLost (juce::Component::focusChangedDirectly);
}
