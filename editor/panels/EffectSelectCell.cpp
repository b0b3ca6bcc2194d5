#include "editor/panels/EffectSelectCell.h"

#include "core/catalogue/ResLoader.h"
#include "editor/EditorLayout.h"

EffectSelectCell::EffectSelectCell (EffectListItem* item) : juce::Button ({}), effectItem (item)
{
    setWantsKeyboardFocus (false); // nothing shows a focus, and Return would choose the model again
}

EffectSelectCell::~EffectSelectCell() = default;

void EffectSelectCell::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    using namespace EditorLayout::SidePanel;

    g.setColour (juce::Colour (NAME_COLOUR));
    if (highlighted)
    {
        g.fillAll (juce::Colours::black);
        g.setColour (juce::Colour (HIGHLIGHT_COLOUR));
        g.drawRect (getLocalBounds(), 1);
    }

    if (effectItem == nullptr)
        return;

    const int pictureHeight = juce::jmax (0, getHeight() - CELL_NAME_HEIGHT);
    const auto thumbnail = ResLoader::getInstance()->getImage (effectItem->thumbImage);
    // Drawn in the name's colour, so the picture dims a little at rest and lights up under the mouse. A small
    // thumbnail keeps its own size: enlarged it would blur.
    if (thumbnail.isValid())
        g.drawImageWithin (thumbnail, 0, 0, getWidth(), pictureHeight,
                           juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);

    g.setFont (nameFont());
    g.drawText (effectItem->name, 0, getHeight() - CELL_NAME_HEIGHT, getWidth(), CELL_NAME_HEIGHT,
                juce::Justification::centred, true);
}
