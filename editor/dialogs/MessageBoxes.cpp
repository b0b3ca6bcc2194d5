/*
 * Turns each public call into a Box and a closing callback and passes both to present(), which
 * uses the installed presenter if there is one and the framework's alert windows otherwise. The
 * blocking and okCancel flags in the Box decide which kind of window is opened and when the
 * callback runs.
 */
#include "editor/dialogs/MessageBoxes.h"

namespace
{
// A function-local static is constructed on first use, so a presenter can be set or looked up at
// any time.
MessageBoxes::Presenter& replacement()
{
    static MessageBoxes::Presenter presenter;
    return presenter;
}

void showAlertWindow (const MessageBoxes::Box& box, std::function<void (bool)> closed)
{
    using juce::AlertWindow;

    if (box.blocking)
    {
        if (box.okCancel)
            closed (AlertWindow::showOkCancelBox (box.icon, box.title, box.message, {}, {}, nullptr, nullptr));
        else
        {
            AlertWindow::showMessageBox (box.icon, box.title, box.message);
            closed (true);
        }
        return;
    }

    // The modal result is 1 for "OK", so a cancelled box, with result 0, reports false.
    auto* callback = juce::ModalCallbackFunction::create ([closed] (int result) { closed (result == 1); });
    if (box.okCancel)
        AlertWindow::showOkCancelBox (box.icon, box.title, box.message, {}, {}, nullptr, callback);
    else
        AlertWindow::showMessageBoxAsync (box.icon, box.title, box.message, {}, nullptr, callback);
}
} // namespace

void MessageBoxes::showMessage (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message)
{
    present ({ icon, title, message, false, false }, [] (bool) {});
}

void MessageBoxes::showMessageBlocking (juce::MessageBoxIconType icon, const juce::String& title,
                                        const juce::String& message)
{
    present ({ icon, title, message, false, true }, [] (bool) {});
}

bool MessageBoxes::askBlocking (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message)
{
    // Captured by reference, which holds only because a blocking box calls back before present()
    // returns; it stays false if no answer comes.
    bool answer = false;
    present ({ icon, title, message, true, true }, [&answer] (bool ok) { answer = ok; });
    return answer;
}

void MessageBoxes::ask (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                        juce::Component* owner, std::function<void (bool ok)> answered)
{
    // Once the owner is deleted, target is null, just as if none had been given; bound keeps the
    // two cases apart.
    const bool bound = owner != nullptr;
    juce::Component::SafePointer<juce::Component> target (owner);
    present ({ icon, title, message, true, false }, [bound, target, answered] (bool ok) {
        if (answered && (! bound || target != nullptr))
            answered (ok);
    });
}

void MessageBoxes::setPresenter (Presenter presenter) { replacement() = std::move (presenter); }

void MessageBoxes::present (const Box& box, std::function<void (bool ok)> closed)
{
    if (replacement())
        replacement() (box, std::move (closed));
    else
        showAlertWindow (box, std::move (closed));
}
