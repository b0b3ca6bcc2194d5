/*
 * Paints the Save As box's background, title strip and field panel, and places its children at the
 * rectangles of EditorLayout::SaveAs; the title strip and the panel follow the box's width, the
 * other parts stay fixed.
 */
#include "editor/dialogs/SavePresetDialogBox.h"

#include "editor/EditorLayout.h"

namespace Layout = EditorLayout::SaveAs;

void SavePresetDialogBox::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff2e2e31));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 4.0f);
    g.setColour (juce::Colour (0xff1b1b1f));
    g.fillRect (0, 0, getWidth(), Layout::TITLE_HEIGHT);
    g.setColour (juce::Colour (0xff202022));
    // The panel's own width is replaced so that its right margin equals its left one.
    g.fillRect (Layout::FIELD_PANEL.withWidth (getWidth() - 2 * Layout::FIELD_PANEL.getX()));
}

void SavePresetDialogBox::resized()
{
    titleLabel.setBounds (0, 0, getWidth(), Layout::TITLE_HEIGHT);
    nameLabel.setBounds (Layout::NAME_LABEL);
    nameEditor.setBounds (Layout::NAME_EDITOR);
    // The text sits in the middle of the field's height.
    nameEditor.setIndents (5, (int) ((float) (nameEditor.getHeight() - nameEditor.getFont().getHeight()) * 0.5f));
    categoryLabel.setBounds (Layout::CATEGORY_LABEL);
    categoryBox.setBounds (Layout::CATEGORY_BOX);
    okButton.setBounds (Layout::OK_BUTTON);
    cancelButton.setBounds (Layout::CANCEL_BUTTON);
}
