#pragma once

#include "core/state/PluginState.h"
#include "editor/dialogs/SavePresetDialogBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The Save As window: covers the whole editor, darkens it, and holds the dialog box in its middle. OK stores the
// current sound state as a new preset under the name and category entered, makes it the current preset and
// closes; a statement that fails is reported and the window stays open. Cancel closes.
//
// The window owns itself: it deletes itself when it closes, and when the component it was added to is deleted.
class PresetSavingWindow : public juce::Component, public juce::Button::Listener, private juce::ComponentListener
{
public:
    // What the window needs of the editor.
    class Host
    {
    public:
        virtual ~Host() = default;
        // The processor's current sound state, asked afresh at each use.
        virtual PluginState& getCurrentState() = 0;
        // Writes into the current state as the processor's editState does: between two blocks.
        virtual void editState (const std::function<void (PluginState&)>& write) = 0;
        // Shows the name in the tool bar's preset drop-down.
        virtual void showPresetName (const juce::String& name) = 0;
    };

    explicit PresetSavingWindow (Host& host);
    ~PresetSavingWindow() override;

    // A new window over the whole of `editor`, in front of its other children, the name field focused when the
    // editor is on screen. The window owns itself; the pointer is for the caller's information.
    static PresetSavingWindow* open (juce::Component& editor, Host& host);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;

    SavePresetDialogBox dialogBox;

private:
    void parentHierarchyChanged() override;
    void componentBeingDeleted (juce::Component& component) override;
    void watch (juce::Component* parent);
    void saveAndClose();
    void close();

    Host& host;
    juce::Component* watchedParent = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetSavingWindow)
};
