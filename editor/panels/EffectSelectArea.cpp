/*
 * Picks a catalogue list by kind, makes a clickable cell for each entry and lets a flex box
 * arrange them. Each cell holds a pointer to its catalogue entry, and a click hands that same
 * pointer to the listeners. The flex items refer to the cells without owning them, so cells and
 * flexBox.items have to be changed together.
 */
#include "editor/panels/EffectSelectArea.h"

#include "core/catalogue/EffectsManager.h"
#include "editor/EditorLayout.h"

namespace
{
const juce::OwnedArray<EffectListItem>* listOfKind (int effectType)
{
    auto* catalogue = EffectsManager::getInstance();
    switch (effectType)
    {
        case EFFECT_TYPE_AMP: return &catalogue->ampList;
        case EFFECT_TYPE_CABINET: return &catalogue->cabList;
        case EFFECT_TYPE_BOOSTER: return &catalogue->boosterList;
        default: return nullptr;
    }
}
} // namespace

EffectSelectArea::EffectSelectArea (int kind) : effectType (kind)
{
    using namespace EditorLayout::SidePanel;

    flexBox.flexDirection = juce::FlexBox::Direction::row;
    flexBox.flexWrap = juce::FlexBox::Wrap::wrap;
    // Rows are packed at the top; spare height stays empty below them instead of spreading them
    // apart.
    flexBox.alignContent = juce::FlexBox::AlignContent::flexStart;
    flexBox.alignItems = juce::FlexBox::AlignItems::stretch;
    flexBox.justifyContent = juce::FlexBox::JustifyContent::spaceBetween;

    const auto* list = listOfKind (effectType);
    if (list == nullptr)
        return;

    for (auto* item : *list)
    {
        auto* cell = cells.add (new EffectSelectCell (item));
        // Zero growth and a minimum width equal to the width keep a cell from being widened or
        // squeezed when the area's width changes.
        flexBox.items.add (juce::FlexItem (*cell)
                               .withWidth ((float) CELL_WIDTH)
                               .withMinWidth ((float) CELL_WIDTH)
                               .withHeight ((float) CELL_HEIGHT)
                               .withMinHeight ((float) CELL_HEIGHT)
                               .withMargin ((float) CELL_MARGIN)
                               .withFlex (0.0f, 1.0f, 0.0f)
                               .withAlignSelf (juce::FlexItem::AlignSelf::stretch));
        cell->addListener (this);
        addAndMakeVisible (cell);
    }
}

// The listeners, the flex box, then the cells, last first.
EffectSelectArea::~EffectSelectArea() = default;

void EffectSelectArea::resized()
{
    // Nothing is laid out until the owner has given the area a real size.
    if (getWidth() > 0 && getHeight() > 0)
        flexBox.performLayout (getLocalBounds());
}

void EffectSelectArea::addListener (EffectSelectListener* listener)
{
    // A listener registered twice would be told twice about one click.
    if (listener != nullptr)
        selectListeners.addIfNotAlreadyThere (listener);
}

void EffectSelectArea::buttonClicked (juce::Button* button)
{
    auto* cell = dynamic_cast<EffectSelectCell*> (button);
    if (cell == nullptr)
        return;

    // Choosing an effect rebuilds panels: a listener may delete this area, and with it the cell.
    auto* item = cell->effectItem;
    const juce::Component::SafePointer<EffectSelectArea> alive (this);
    // Counting down means a listener added during a call is not told about this click.
    for (int i = selectListeners.size(); --i >= 0;)
    {
        selectListeners.getUnchecked (i)->effectSelected (item);
        // Once the area is deleted, selectListeners is gone too, so the loop must not look at it
        // again.
        if (alive == nullptr)
            return;
    }
}
