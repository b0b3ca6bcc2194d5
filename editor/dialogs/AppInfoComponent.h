#pragma once

#include "core/settings/Constants.h"
#include "editor/MaskView.h"
#include "update/UpdateUtil.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The about panel, shown in the editor's overlay: logo, version, a few words on the program and a notice, and
// buttons to close it, check for updates now, and open the product web site. An update check runs on a worker
// thread behind a busy cover with a spinner; its outcome is told in a message box.
class AppInfoComponent : public juce::Component,
                         public juce::Button::Listener,
                         public CheckUpdateThread::Listener,
                         private juce::Timer
{
public:
    // The update service and the product web site, the build's own unless a test names others. The web-site
    // buttons are disabled while the site is no plain https:// address, "Check Update" while there is no service.
    explicit AppInfoComponent (const juce::String& checkAddress = URL_CHECK_UPDATE,
                               const juce::String& websiteAddress = URL_WEBSITE);
    // Ends a check under way, and waits for its worker, before anything the worker writes is released.
    ~AppInfoComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void handleCommandMessage (int id) override;
    void buttonClicked (juce::Button* button) override;
    // Worker thread: keeps the reply's data and hands the result to the message thread.
    void checkUpdateFinishedWithResult (int result, juce::var data) override;

    static const char* const ABOUT_TEXT;
    static const char* const NOTICE_TEXT;

    // Opens an address in the user's browser; the safe https-only launcher unless a test puts its own here.
    std::function<bool (const juce::String&)> openInBrowser = launchHttpsAddress;

    juce::Label titleLabel;
    juce::Label versionLabel;
    juce::Label noticeLabel;
    juce::TextEditor aboutText;
    std::unique_ptr<juce::DrawableButton> closeButton;
    juce::TextButton checkUpdateButton;
    juce::TextButton helpCenterButton;
    juce::TextButton learnMoreButton;
    std::unique_ptr<juce::Drawable> logo;
    juce::DrawablePath closeIcon;

private:
    const juce::String website;
    // Declared before the check, so they outlive its worker, which writes updateInfo.
    juce::var updateInfo;
    double spinnerProgress = 0.0;
    bool checking = false; // from "Check Update" until its result arrives
    CheckUpdateThread checkUpdateThread;

public:
    MaskView busyOverlay;
    juce::ProgressBar spinner { spinnerProgress }; // a child of busyOverlay, so declared after it

private:
    void timerCallback() override;
    void reportResult (int result);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AppInfoComponent)
};
