#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Every message box and question of the editor and its dialogs goes through here, so that one presenter shows
// them all: the framework's alert windows in the program, a stand-in in the tests that reads the texts and
// answers. Message thread only.
class MessageBoxes
{
public:
    MessageBoxes() = delete;

    struct Box
    {
        juce::MessageBoxIconType icon = juce::MessageBoxIconType::NoIcon;
        juce::String title;
        juce::String message;
        bool okCancel = false; // "OK" and "Cancel"; otherwise a single "OK"
        bool blocking = false; // the call returns once the box is closed
    };

    // Shows the box and calls `closed` once it is closed, with true for "OK". For a blocking box, before it
    // returns; otherwise whenever the user answers (or never, when the box is dismissed without an answer).
    using Presenter = std::function<void (const Box&, std::function<void (bool ok)> closed)>;

    // A box with one "OK" button; the call returns at once.
    static void showMessage (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message);
    // The same, returning when the box is closed.
    static void showMessageBlocking (juce::MessageBoxIconType icon, const juce::String& title,
                                     const juce::String& message);
    // An "OK" / "Cancel" question; true when answered with "OK".
    static bool askBlocking (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message);
    // The same question without waiting: `answered` is called with the answer, unless `owner` (when given) has
    // been deleted by then.
    static void ask (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                     juce::Component* owner, std::function<void (bool ok)> answered);

    // Replaces the presenter; an empty one brings back the framework's alert windows.
    static void setPresenter (Presenter presenter);

private:
    static void present (const Box& box, std::function<void (bool ok)> closed);
};
