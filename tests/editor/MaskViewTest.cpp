// The editor's overlay: where it puts a dialog, the clicks it keeps from the editor, and the dialogs it deletes
// when it is dismissed or destroyed.

#include "../dialogs/DialogTestSupport.h"

#include "editor/EditorLayout.h"
#include "editor/MaskView.h"

namespace
{
// Counts how many of its kind are alive.
struct CountedDialog : juce::Component
{
    explicit CountedDialog (int& aliveCount) : alive (aliveCount)
    {
        ++alive;
        setSize (200, 100);
    }
    ~CountedDialog() override { --alive; }
    int& alive;
};

using Overlay = DialogTest;
} // namespace

TEST_F (Overlay, ShowsADialogCentredOverTheWholeEditorAndKeepsClicksFromTheEditor)
{
    juce::Component editor;
    editor.setSize (EditorLayout::Frame::WIDTH, EditorLayout::Frame::HEIGHT);
    MaskView mask;
    editor.addChildComponent (mask);
    editor.setVisible (true);
    juce::TextButton underneath;
    editor.addAndMakeVisible (underneath); // added later, still below the overlay
    underneath.setBounds (10, 10, 100, 30);
    EXPECT_FALSE (mask.isVisible());

    int alive = 0;
    auto dialog = std::make_unique<CountedDialog> (alive);
    auto* shown = dialog.get();
    mask.show (std::move (dialog));

    EXPECT_TRUE (mask.isVisible());
    EXPECT_EQ (mask.getBounds(), editor.getLocalBounds());
    EXPECT_EQ (shown->getParentComponent(), &mask);
    EXPECT_TRUE (shown->isVisible());
    EXPECT_EQ (shown->getBounds(), juce::Rectangle<int> (500, 260, 200, 100));
    EXPECT_EQ (editor.getComponentAt (underneath.getBounds().getCentre()), &mask);
    EXPECT_EQ (editor.getComponentAt (600, 310), shown);

    // The dark, see-through fill.
    const auto picture = paintComponent (mask);
    EXPECT_EQ (picture.getPixelAt (5, 5).getARGB(), 0x88000000u);
}

TEST_F (Overlay, DismissingHidesItAndDeletesEveryDialogInIt)
{
    juce::Component editor;
    editor.setSize (EditorLayout::Frame::WIDTH, EditorLayout::Frame::HEIGHT);
    MaskView mask;
    editor.addChildComponent (mask);

    int alive = 0;
    auto first = std::make_unique<CountedDialog> (alive);
    auto* closing = first.get();
    mask.show (std::move (first));
    mask.addAndMakeVisible (new CountedDialog (alive));
    ASSERT_EQ (alive, 2);

    EXPECT_TRUE (MaskView::dismiss (*closing));
    EXPECT_EQ (alive, 0);
    EXPECT_FALSE (mask.isVisible());
    EXPECT_EQ (mask.getNumChildComponents(), 0);

    // A dialog that is not in an overlay is left as it is.
    juce::Component plainParent;
    CountedDialog stray (alive);
    plainParent.addAndMakeVisible (stray);
    EXPECT_FALSE (MaskView::dismiss (stray));
    EXPECT_EQ (alive, 1);
    EXPECT_EQ (stray.getParentComponent(), &plainParent);
}

TEST_F (Overlay, TheOverlaysEndTakesTheDialogsStillInIt)
{
    int alive = 0;
    {
        juce::Component editor;
        editor.setSize (EditorLayout::Frame::WIDTH, EditorLayout::Frame::HEIGHT);
        MaskView mask;
        editor.addChildComponent (mask);
        mask.show (std::make_unique<CountedDialog> (alive));
        ASSERT_EQ (alive, 1);
    }
    EXPECT_EQ (alive, 0);
}
