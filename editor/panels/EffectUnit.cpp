#include "editor/panels/EffectUnit.h"

#include "core/catalogue/ResLoader.h"
#include "editor/EditorLayout.h"

EffectUnit::EffectUnit()
{
    // No keyboard focus: nothing shows it, and Return would then press the tile.
    setWantsKeyboardFocus (false);
    imageButton.setWantsKeyboardFocus (false);
    // The picture only shows: a click on it belongs to the tile.
    imageButton.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (imageButton);
    addAndMakeVisible (dropdown);
}

// The picture (with its images), the drop-down, then the button.
EffectUnit::~EffectUnit() = default;

void EffectUnit::resized()
{
    auto area = getLocalBounds();
    dropdown.setBounds (area.removeFromBottom (EditorLayout::Tile::NAME_STRIP_HEIGHT));
    imageButton.setBounds (area);
}

void EffectUnit::showThumbnail (const juce::Image& image)
{
    const auto clear = juce::Colours::transparentBlack;
    imageButton.setImages (false, true, true, image, 1.0f, clear, image, 1.0f, clear, image, 1.0f, clear, 0.0f);
}

void EffectUnit::setEffectItem (EffectListItem* item)
{
    if (item == nullptr)
        return;

    effectItem = item;
    showThumbnail (ResLoader::getInstance()->getImage (item->thumbImage));
    dropdown.setName (item->name);
    repaint();
}

void EffectUnit::paint (juce::Graphics& g)
{
    // After a change of display scale the loader serves the thumbnail from the other folder.
    if (effectItem != nullptr)
    {
        const auto thumbnail = ResLoader::getInstance()->getImage (effectItem->thumbImage);
        if (thumbnail != imageButton.getNormalImage())
            showThumbnail (thumbnail);
    }

    if (getToggleState())
    {
        g.setColour (findColour (juce::PopupMenu::highlightedTextColourId));
        g.fillRoundedRectangle (getLocalBounds().toFloat(), EditorLayout::Tile::CORNER_RADIUS);
    }
}
