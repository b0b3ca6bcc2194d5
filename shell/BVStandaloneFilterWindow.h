#pragma once

#include "shell/StandalonePluginHolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The one main window: the host, and the processor's editor under an in-window "Settings" menu bar (which stands
// in for the macOS main menu). Remembers its position in the standalone settings.
class BVStandaloneFilterWindow : public juce::DocumentWindow
{
public:
    // Creates the host, starts audio, then the content with the editor, and places the window. `settings` is not
    // owned and may be null.
    BVStandaloneFilterWindow (const juce::String& title, juce::Colour backgroundColour, juce::PropertySet* settings);

    // Saves the position, stops and saves the processor, deletes the content (and the editor), then the host.
    ~BVStandaloneFilterWindow() override;

    void resized() override { juce::DocumentWindow::resized(); }
    void closeButtonPressed() override;

    StandalonePluginHolder* getPluginHolder() { return pluginHolder.get(); }

    // Whether a window at `bounds` could be seen and dragged on one of the displays' usable areas.
    static bool isPlacementVisible (juce::Rectangle<int> bounds, const juce::Array<juce::Rectangle<int>>& displays);

    class MainContentComponent;

private:
    void placeWindow();

    juce::PropertySet* const settings;
    std::unique_ptr<StandalonePluginHolder> pluginHolder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BVStandaloneFilterWindow)
};
