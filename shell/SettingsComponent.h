#pragma once

#include "shell/StandalonePluginHolder.h"

#include <juce_audio_utils/juce_audio_utils.h>

// The "Audio Settings" dialog's content: the framework's device selector in a viewport, with an OK button that
// closes the dialog. Every choice goes to the device manager at once; there is nothing to cancel.
class StandalonePluginHolder::SettingsComponent : public juce::Component,
                                                  private juce::Button::Listener,
                                                  private juce::ComponentListener
{
public:
    explicit SettingsComponent (StandalonePluginHolder& h)
        : owner (h), deviceSelector (owner.deviceManager, 1, 2, 1, 2, true, false, false, false)
    {
        setOpaque (true);

        okButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffd3d3d3));
        okButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff696969));
        okButton.addListener (this);
        addAndMakeVisible (okButton);

        addAndMakeVisible (viewport);
        viewport.setViewedComponent (&deviceSelector, false);
        viewport.setScrollBarsShown (true, false, false, false);
        // The look's thumb is made for near-black panels: on this grey it would not show, and the selector would
        // look cut off at the bottom rather than going on below.
        viewport.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colour (SCROLL_THUMB));
        deviceSelector.addComponentListener (this);
    }

    ~SettingsComponent() override
    {
        deviceSelector.removeComponentListener (this);
        okButton.removeListener (this);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff2e2e31)); }

    void resized() override
    {
        const int w = getWidth(), h = getHeight();
        okButton.setBounds (w - 70, h - 45, 50, 25);
        viewport.setBounds (-20, 0, w, okButton.getY() - 10);
        layOutSelector();
    }

    juce::AudioDeviceSelectorComponent& getDeviceSelector() { return deviceSelector; }
    juce::Viewport& getViewport() { return viewport; }

    static constexpr juce::uint32 SCROLL_THUMB = 0xff696969;

private:
    // The selector's own left margin is wide; shifting it 20 px left lines its labels up with the dialog. It gives
    // its MIDI input list only the height left below the device controls and then takes the height its controls
    // need: laid out with room to spare, the list gets a row for each input (up to the framework's eight), and
    // the viewport scrolls down to it.
    void layOutSelector()
    {
        const juce::ScopedValueSetter<bool> busy (layingOut, true);
        deviceSelector.setBounds (-20, 0, getWidth(), juce::jmax (getHeight(), ROOM_TO_LAY_OUT));
    }

    // Another device or device type makes the selector lay itself out anew at the height it has, which may leave
    // the list less room than it needs.
    void componentMovedOrResized (juce::Component&, bool, bool wasResized) override
    {
        if (wasResized && ! layingOut)
            layOutSelector();
    }

    void buttonClicked (juce::Button* button) override
    {
        if (button != &okButton)
            return;
        // As the Escape key does: the dialog leaves its modal state and deletes itself.
        if (auto* dialog = findParentComponentOfClass<juce::DialogWindow>())
            dialog->exitModalState (0);
    }

    static constexpr int ROOM_TO_LAY_OUT = 3000; // the height the selector's own layout reckons with

    StandalonePluginHolder& owner;
    juce::AudioDeviceSelectorComponent deviceSelector;
    juce::Viewport viewport;
    juce::TextButton okButton { "OK" };
    bool layingOut = false;

    JUCE_DECLARE_NON_COPYABLE (SettingsComponent)
};
