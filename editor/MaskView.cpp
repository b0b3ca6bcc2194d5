/*
 * Dims its parent and holds each dialog handed to it as a raw child pointer until dismissal or
 * destruction deletes it.
 */
#include "editor/MaskView.h"

// Panels the editor adds later would otherwise be stacked above the overlay.
MaskView::MaskView() { setAlwaysOnTop (true); }

// A JUCE component only detaches its children when destroyed, so they are deleted here.
MaskView::~MaskView() { deleteChildren(); }

void MaskView::paint (juce::Graphics& g) { g.fillAll (juce::Colour (FILL_ARGB)); }

void MaskView::show (std::unique_ptr<juce::Component> dialog)
{
    auto* editor = getParentComponent();
    if (editor == nullptr || dialog == nullptr)
        return;

    toFront (false);
    setBounds (editor->getLocalBounds());
    dialog->setVisible (true);
    auto* placed = dialog.release();
    addAndMakeVisible (placed);
    // The overlay starts at the editor's origin, so in a 1200 x 620 editor the centre is (600,
    // 310).
    placed->setCentrePosition (editor->getWidth() / 2, editor->getHeight() / 2);
    setVisible (true);
}

bool MaskView::dismiss (juce::Component& dialog)
{
    auto* mask = dynamic_cast<MaskView*> (dialog.getParentComponent());
    if (mask == nullptr)
        return false;

    mask->setVisible (false);
    mask->deleteChildren();
    return true;
}

void MaskView::deleteChildren()
{
    // Deleting a child takes it out of the live list, so walk a copy.
    const auto children = getChildren();
    for (auto* child : children)
        delete child;
}
