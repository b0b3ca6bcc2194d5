#include "shell/BVStandaloneApp.h"

#include "core/presets/PresetsManager.h"
#include "core/settings/AppConfig.h"
#include "core/settings/Constants.h"
#include "editor/PluginEditor.h"

StandaloneFilterApp::StandaloneFilterApp()
    : appProperties (getStandaloneSettingsOptions().getDefaultFile(), getStandaloneSettingsOptions())
{
}

StandaloneFilterApp::~StandaloneFilterApp() { mainWindow = nullptr; }

juce::PropertiesFile::Options StandaloneFilterApp::getStandaloneSettingsOptions()
{
    auto options = AppConfig::getSettingsOptions();
    options.applicationName = APP_NAME + "Standalone";
    return options;
}

void StandaloneFilterApp::initialise (const juce::String&)
{
    // First, so that a signal during start-up waits for the event loop and then quits it properly.
    quitSignals = std::make_unique<QuitSignals> ([this] (int) { systemRequestedQuit(); });

    BrivonAmpPluginAudioProcessorEditor::registerWithProcessor();

    mainWindow = createWindow();
    mainWindow->setVisible (true);

    // A preset database that could not be read was set aside for a fresh one: say where the user's presets are.
    const auto presetsNotice = PresetsManager::instance()->takeMovedAsideNotice();
    if (presetsNotice.isNotEmpty())
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Presets", presetsNotice);

    // Without a device the program runs silent; say why once rather than leaving the user guessing. The same when
    // the device goes away later.
    auto* holder = mainWindow->getPluginHolder();
    holder->onDeviceLost = [] (const juce::String& why) { showNoDeviceNotice (why); };
    const auto deviceError = holder->takeDeviceError();
    if (deviceError.isNotEmpty())
        showNoDeviceNotice (deviceError);
}

void StandaloneFilterApp::showNoDeviceNotice (const juce::String& why)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Audio Device",
                                            why + "\n\nChoose a device under Settings > Audio Settings.");
}

std::unique_ptr<BVStandaloneFilterWindow> StandaloneFilterApp::createWindow()
{
    // The default look-and-feel's colour at this moment: the editor installs the program's own later.
    const auto background =
        juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    return std::make_unique<BVStandaloneFilterWindow> (getApplicationName(), background,
                                                       appProperties.getUserSettings());
}

void StandaloneFilterApp::shutdown()
{
    mainWindow = nullptr;
    appProperties.saveIfNeeded();
}

void StandaloneFilterApp::systemRequestedQuit()
{
    auto* modal = juce::ModalComponentManager::getInstance();
    if (modal->getNumModalComponents() > 0)
    {
        // Dialogs and alert boxes close first; the quit is asked again once they are gone.
        modal->cancelAllModalComponents();
        juce::Timer::callAfterDelay (100, [] {
            if (auto* app = juce::JUCEApplicationBase::getInstance())
                app->systemRequestedQuit();
        });
        return;
    }

    quit(); // saving happens during shut-down
}
