#pragma once

#include "core/settings/SettingsFile.h"
#include "shell/BVStandaloneFilterWindow.h"
#include "shell/QuitSignals.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The application object: the standalone settings file and the one main window.
class StandaloneFilterApp : public juce::JUCEApplication
{
public:
    StandaloneFilterApp();
    ~StandaloneFilterApp() override;

    const juce::String getApplicationName() override { return "Tonzik Amp"; }
    const juce::String getApplicationVersion() override { return "1.1.0"; }
    // Every launch is an independent instance.
    bool moreThanOneInstanceAllowed() override { return true; }
    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String&) override {}
    // The close button, the system's quit command and SIGINT, SIGTERM and SIGHUP all come here.
    void systemRequestedQuit() override;

    virtual std::unique_ptr<BVStandaloneFilterWindow> createWindow();

    // ~/.config/TonzikAmp/TonzikAmpStandalone.settings, stored as the application settings file is.
    static juce::PropertiesFile::Options getStandaloneSettingsOptions();

private:
    // The program runs silent: why, and where to choose a device.
    static void showNoDeviceNotice (const juce::String& why);

    AppProperties appProperties;
    std::unique_ptr<BVStandaloneFilterWindow> mainWindow;
    // Until the application object goes, so that a signal during shut-down cannot cut the saving short.
    std::unique_ptr<QuitSignals> quitSignals;

    JUCE_DECLARE_NON_COPYABLE (StandaloneFilterApp)
};
