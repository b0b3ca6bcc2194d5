#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The overlay that darkens the whole editor while a dialog (MIDI settings, about panel) is shown in it. It keeps
// clicks away from the controls underneath and owns what is placed in it: dismissing it, or destroying it,
// deletes its children.
class MaskView : public juce::Component
{
public:
    MaskView();
    ~MaskView() override;

    void paint (juce::Graphics& g) override;

    // Shows the dialog centred over the overlay's parent (the editor), which the overlay then covers whole. The
    // overlay owns the dialog from here on. Nothing happens while the overlay has no parent.
    void show (std::unique_ptr<juce::Component> dialog);

    // Hides the overlay that holds `dialog` and deletes every child of it, the dialog included. False, and
    // nothing changed, when the dialog's parent is no MaskView. The caller must touch nothing of the dialog
    // afterwards.
    static bool dismiss (juce::Component& dialog);

    static constexpr juce::uint32 FILL_ARGB = 0x88000000;

private:
    void deleteChildren();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MaskView)
};
