#include "editor/controls/DropdownButton.h"

#include "core/catalogue/EffectsManager.h"
#include "core/presets/PresetsManager.h"
#include "editor/ComponentIds.h"
#include "editor/look/BrivonLookAndFeel.h"

#include <cmath>

namespace
{
// A name that fits the button but not its indents is narrowed by at most (130 - 8 - 16) / (130 - 16) on a tile.
constexpr float MINIMUM_NARROWING = 0.9f;

template <typename Items>
void addEffectItems (juce::PopupMenu& menu, const Items& items)
{
    for (const auto& item : items)
        menu.addItem (item->id, item->name);
}

juce::PopupMenu ampMenu()
{
    const auto& catalogue = *EffectsManager::getInstance();
    juce::PopupMenu menu;
    for (const auto& category : catalogue.ampCategories)
    {
        juce::PopupMenu amps;
        if (const auto* inCategory = catalogue.ampsByCategory[category])
            for (const auto& item : *inCategory)
                amps.addItem (item.id, item.name);
        menu.addSubMenu (category, amps); // shown disabled when empty
    }
    return menu;
}

juce::PopupMenu cabinetMenu()
{
    juce::PopupMenu cabinets;
    addEffectItems (cabinets, EffectsManager::getInstance()->cabList);

    juce::PopupMenu menu;
    menu.addSubMenu ("Cabinets", cabinets);
    menu.addItem (ID_MENU_IR_LOADER, "IR Loader");
    return menu;
}

juce::PopupMenu presetMenu()
{
    auto& presets = *PresetsManager::instance();
    juce::PopupMenu menu;
    for (const auto& catalog : presets.getCatalogs())
    {
        juce::PopupMenu ofCatalog;
        for (const auto& preset : presets.getPresetsOfCatalog (catalog))
            ofCatalog.addItem (preset.id, preset.name);
        menu.addSubMenu (catalog, ofCatalog);
    }
    return menu;
}

juce::PopupMenu boosterMenu()
{
    juce::PopupMenu menu;
    addEffectItems (menu, EffectsManager::getInstance()->boosterList);
    return menu;
}

juce::Path arrowAt (float tip, float size, float height)
{
    juce::Path arrow;
    arrow.addTriangle (tip - size, 0.36f * height, tip + size, 0.36f * height, tip, 0.63f * height);
    return arrow;
}
} // namespace

DropdownButton::DropdownButton()
{
    setClickingTogglesState (false);
    setWantsKeyboardFocus (false); // nothing shows a focus, and Return would open the menu again
    juce::Button::addListener (this);
}

DropdownButton::~DropdownButton() { juce::Button::removeListener (this); }

void DropdownButton::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere (listener);
}

juce::PopupMenu DropdownButton::createMenu() const
{
    switch (dropdownType)
    {
        case DROPDOWN_TYPE_AMP: return ampMenu();
        case DROPDOWN_TYPE_CABINET: return cabinetMenu();
        case DROPDOWN_TYPE_PRESET: return presetMenu();
        case DROPDOWN_TYPE_BOOSTER: return boosterMenu();
        default: return {};
    }
}

int DropdownButton::showMenu (juce::PopupMenu& menu)
{
    return menu.showMenu (juce::PopupMenu::Options().withTargetComponent (this).withMaximumNumColumns (1));
}

void DropdownButton::buttonClicked (juce::Button*)
{
    auto menu = createMenu();
    const int chosen = menu.getNumItems() > 0 ? showMenu (menu) : 0;

    if (chosen != 0)
    {
        // A listener may delete this button (a new panel replaces the tile, say): then stop at once.
        const juce::Component::SafePointer<DropdownButton> alive (this);
        for (int i = listeners.size(); --i >= 0;)
        {
            listeners.getUnchecked (i)->dropdownItemSelected (this, chosen);
            if (alive == nullptr)
                return;
        }
    }

    repaint();
}

void DropdownButton::paintButton (juce::Graphics& g, bool isMouseOverButton, bool isButtonDown)
{
    const int width = getWidth();
    const int height = getHeight();
    const float h = (float) height;
    const float arrowSize = 0.25f * h;

    const auto font = getLookAndFeel().getTextButtonFont (*this, height);
    const int indent = juce::jmin (4, juce::roundToInt (0.3f * h));
    const int arrowRoom = juce::roundToInt (arrowSize) + 10;
    int textWidth = (int) std::ceil (font.getStringWidthFloat (getName()));
    // The name's room with the indent kept free at both ends. A name too long for the button is shortened with an
    // ellipsis, so that it starts inside the button and the arrow stays in view; one that would just reach the
    // edges ("Tweed Bass 4x10" on a tile) is narrowed a little to its room instead, and stays whole.
    const int room = juce::jmax (0, width - 2 * indent - arrowRoom);
    bool narrowed = false;
    if (textWidth + arrowRoom > width)
    {
        textWidth = room;
    }
    else if (textWidth > room)
    {
        textWidth = room;
        narrowed = true;
    }
    const int total = textWidth + arrowRoom;

    int x;
    if (dropdownType == DROPDOWN_TYPE_PRESET)
    {
        auto bar = getLookAndFeel().findColour (BrivonLookAndFeel::presetButtonColourId);
        if (isMouseOverButton || isButtonDown)
            bar = bar.brighter (0.4f);
        g.setColour (bar);
        g.fillRoundedRectangle (getLocalBounds().toFloat(), 2.0f);

        x = juce::roundToInt ((float) (width - total) / 2.0f);
        g.setColour (juce::Colours::black);
    }
    else
    {
        g.setColour (juce::Colour (0xaaffffff));
        if (isMouseOverButton)
        {
            g.drawRoundedRectangle (1.5f, 1.5f, (float) width - 3.0f, h - 3.0f, 4.0f, 1.5f);
            g.setColour (juce::Colours::white);
        }
        x = (width - total) / 2;
    }

    g.setFont (font);
    const juce::Rectangle<int> textArea (x, indent, textWidth, height - 2 * indent);
    if (narrowed)
        g.drawFittedText (getName(), textArea, juce::Justification::left, 1, MINIMUM_NARROWING);
    else
        g.drawText (getName(), textArea, juce::Justification::left, true);

    g.setColour (juce::Colour (0x7fffffff));
    g.fillPath (arrowAt ((float) (x + total) - arrowSize / 2.0f, arrowSize, h));
}
