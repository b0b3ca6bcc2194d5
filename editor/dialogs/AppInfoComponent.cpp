#include "editor/dialogs/AppInfoComponent.h"

#include "TonzikLogo.h"
#include "editor/EditorLayout.h"
#include "editor/dialogs/MessageBoxes.h"

namespace Layout = EditorLayout::AppInfo;

namespace
{
const juce::Colour PANEL { 0xff2e3238 };
const juce::Colour TITLE_STRIP { 0xff16161b };
const juce::Colour AMBER { 0xffe19f11 };
// A button with nothing to do fades into the panel, body and text alike: a grey body with light text reads as
// just another button.
const juce::Colour DISABLED_BODY = AMBER.withAlpha (0.3f);
const juce::Colour DISABLED_TEXT = juce::Colours::white.withAlpha (0.5f); // the framework halves it again
} // namespace

const char* const AppInfoComponent::ABOUT_TEXT =
    "Tonzik Amp is a guitar and bass amplifier simulator for playing live and recording. Your signal runs through "
    "a noise gate, a drive pedal, one of 26 amplifier models, a speaker cabinet or your own impulse response, tape "
    "delay and plate reverb. Keep your sounds as presets and call them up from this window or by MIDI.";

const char* const AppInfoComponent::NOTICE_TEXT = "Copyright (c) the Tonzik Amp developers. All rights reserved.";

AppInfoComponent::AppInfoComponent (const juce::String& checkAddress, const juce::String& websiteAddress)
    : website (websiteAddress), checkUpdateThread (this, checkAddress)
{
    // The worker posts results to this component: its weak-reference anchor is made here, on the message thread.
    {
        const juce::WeakReference<juce::Component> anchor (this);
    }

    busyOverlay.setAlwaysOnTop (true);

    logo = juce::Drawable::createFromImageData (TonzikLogo::data, static_cast<size_t> (TonzikLogo::size));
    if (logo != nullptr)
        addAndMakeVisible (*logo);

    noticeLabel.setText (NOTICE_TEXT, juce::dontSendNotification);
    noticeLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (noticeLabel);

    versionLabel.setText ("Version :" + APP_VERSION, juce::dontSendNotification);
    versionLabel.setColour (juce::Label::textColourId, AMBER);
    versionLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (versionLabel);

    aboutText.setReadOnly (true);
    aboutText.setMultiLine (true, true);
    aboutText.setCaretVisible (false);
    aboutText.setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00000000));
    aboutText.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0x00000000));
    aboutText.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    aboutText.setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xff606874));
    aboutText.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
    aboutText.setFont (juce::Font (16.0f, juce::Font::plain));
    aboutText.setText (ABOUT_TEXT, false);
    aboutText.setPopupMenuEnabled (false);
    addAndMakeVisible (aboutText);

    titleLabel.setText ("INFO", juce::dontSendNotification);
    titleLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (titleLabel);

    closeButton = std::make_unique<juce::DrawableButton> ("Close", juce::DrawableButton::ImageOnButtonBackground);
    juce::Path cross;
    cross.addLineSegment ({ 0.0f, 0.0f, 17.0f, 17.0f }, 2.0f);
    cross.addLineSegment ({ 17.0f, 0.0f, 0.0f, 17.0f }, 2.0f);
    closeIcon.setPath (cross);
    closeIcon.setFill (juce::Colours::white);
    closeButton->setImages (&closeIcon);
    closeButton->addListener (this);
    addAndMakeVisible (*closeButton);

    const bool haveWebsite = isLaunchableHttpsAddress (website);
    for (auto [button, text] : { std::pair<juce::TextButton*, const char*> { &checkUpdateButton, "Check Update" },
                                 { &helpCenterButton, "Help Center" },
                                 { &learnMoreButton, "Learn More" } })
    {
        button->setButtonText (text);
        button->setColour (juce::TextButton::buttonColourId, AMBER);
        button->setColour (juce::TextButton::textColourOffId, juce::Colours::white);
        button->addListener (this);
        addAndMakeVisible (*button);
    }
    // Without a web site there is nowhere to send the user, and without an update service nothing to ask (a
    // check would only end in the network error box). Such buttons are disabled, and look it.
    helpCenterButton.setEnabled (haveWebsite);
    learnMoreButton.setEnabled (haveWebsite);
    checkUpdateButton.setEnabled (checkAddress.isNotEmpty());
    for (auto* button : { &checkUpdateButton, &helpCenterButton, &learnMoreButton })
        if (! button->isEnabled())
        {
            button->setColour (juce::TextButton::buttonColourId, DISABLED_BODY);
            button->setColour (juce::TextButton::textColourOffId, DISABLED_TEXT);
        }

    addChildComponent (busyOverlay);
    spinner.setPercentageDisplay (false);
    busyOverlay.addAndMakeVisible (spinner);

    setSize (Layout::WIDTH, Layout::HEIGHT);
}

AppInfoComponent::~AppInfoComponent() { closeButton->removeListener (this); }

void AppInfoComponent::paint (juce::Graphics& g)
{
    g.fillAll (PANEL);
    g.setColour (TITLE_STRIP);
    g.fillRect (0, 0, getWidth(), Layout::TITLE_HEIGHT);
}

void AppInfoComponent::resized()
{
    titleLabel.setBounds (Layout::TITLE.withWidth (getWidth()));
    closeButton->setBounds (Layout::CLOSE_BUTTON);
    // Placed as if there were a logo even when there is none.
    if (logo != nullptr)
    {
        logo->setBounds (Layout::LOGO);
        logo->setTransformToFit (Layout::LOGO.toFloat(), juce::RectanglePlacement::stretchToFit);
    }
    versionLabel.setBounds (Layout::VERSION);
    checkUpdateButton.setBounds (Layout::CHECK_UPDATE_BUTTON);
    aboutText.setBounds (Layout::ABOUT_TEXT);
    learnMoreButton.setBounds (Layout::LEARN_MORE_BUTTON);
    helpCenterButton.setBounds (Layout::HELP_CENTER_BUTTON);
    noticeLabel.setBounds (Layout::NOTICE.withY (getHeight() - 26).withWidth (getWidth()));
    busyOverlay.setBounds (getLocalBounds());
    spinner.setSize (Layout::SPINNER.getWidth(), Layout::SPINNER.getHeight());
    spinner.setColour (juce::ProgressBar::backgroundColourId, juce::Colour (0x00000000));
    spinner.setColour (juce::ProgressBar::foregroundColourId, AMBER);
    spinner.setCentrePosition (getWidth() / 2, getHeight() / 2);
}

void AppInfoComponent::buttonClicked (juce::Button* button)
{
    if (button == closeButton.get())
    {
        MaskView::dismiss (*this); // deletes this panel
    }
    else if (button == &checkUpdateButton)
    {
        // The cover takes the clicks while a check runs, but Return still reaches the focused button: that press
        // must neither wait for the check under way nor start another.
        if (checking)
            return;
        checking = true;
        busyOverlay.setVisible (true);
        busyOverlay.toFront (false);
        startTimer (16);
        // The last check's worker has reported but may not have returned yet; it has nothing left to wait for.
        checkUpdateThread.waitForThreadToExit (-1);
        checkUpdateThread.startThread();
    }
    else if (button == &helpCenterButton)
    {
        openInBrowser (website + "SupportList.php?c_id=21");
    }
    else if (button == &learnMoreButton)
    {
        openInBrowser (website);
    }
}

void AppInfoComponent::timerCallback() { spinner.repaint(); }

void AppInfoComponent::checkUpdateFinishedWithResult (int result, juce::var data)
{
    updateInfo = data;
    postCommandMessage (result);
}

void AppInfoComponent::handleCommandMessage (int id)
{
    checking = false;
    busyOverlay.setVisible (false);
    stopTimer();
    reportResult (id);
}

void AppInfoComponent::reportResult (int result)
{
    using Icon = juce::MessageBoxIconType;

    if (result == CHECK_UPDATE_NO_UPDATE)
    {
        MessageBoxes::showMessage (Icon::InfoIcon, "Info", "Your application is up to date.");
        return;
    }

    if (result != CHECK_UPDATE_AVAILABLE)
    {
        MessageBoxes::showMessage (Icon::WarningIcon, "Error",
                                   "Network error. Please check the network connection and try again.");
        return;
    }

    // The reply comes from outside: only a plain https:// address is ever handed to the browser.
    auto address = updateInfo.getProperty ("download_url", juce::var()).toString();
    if (! isLaunchableHttpsAddress (address))
        address = website.trimCharactersAtEnd ("/");
    if (! isLaunchableHttpsAddress (address))
    {
        MessageBoxes::showMessage (Icon::InfoIcon, "Update Available", "New updates available.");
        return;
    }

    juce::Component::SafePointer<AppInfoComponent> alive (this);
    const bool download =
        MessageBoxes::askBlocking (Icon::QuestionIcon, "Update Available", "New updates available. Download now?");
    // The panel may have gone with the editor while the question was open.
    if (download && alive != nullptr)
        openInBrowser (address);
}
