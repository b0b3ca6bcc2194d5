#include "editor/PluginEditor.h"

#include "core/catalogue/ResLoader.h"
#include "core/settings/AppConfig.h"
#include "core/settings/Constants.h"

#include <cmath>

namespace
{
// The fixed tile row; the tiles themselves come with the editor's controls.
const juce::Rectangle<int> AMP_TILE (270, 64, 130, 77);
const juce::Rectangle<int> CAB_TILE (520, 64, 130, 77);

// One signal-flow mark: two small white arrow heads pointing right, 28 x 8 from (x, y).
void paintTri (juce::Graphics& g, int x, int y)
{
    g.setColour (juce::Colours::white);
    for (const int left : { x, x + 20 })
    {
        juce::Path head;
        head.addTriangle ((float) left, (float) y, (float) left, (float) y + 8.0f, (float) left + 8.0f,
                          (float) y + 4.0f);
        g.fillPath (head);
    }
}
} // namespace

BrivonAmpPluginAudioProcessorEditor::BrivonAmpPluginAudioProcessorEditor (BrivonAmpPluginAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p), checkUpdateThread (this)
{
    setSize (1200, 620);

    const auto properties = AppConfig::getApplicationProperties();
    const auto lastCheck = properties->getUserSettings()->getValue (APP_PROPERTY_CHECK_UPDATE_TIME, "0");
    if (isUpdateCheckDue (lastCheck, juce::Time::currentTimeMillis()))
        checkUpdateThread.startThread();
}

BrivonAmpPluginAudioProcessorEditor::~BrivonAmpPluginAudioProcessorEditor() = default;

void BrivonAmpPluginAudioProcessorEditor::registerWithProcessor()
{
    BrivonAmpPluginAudioProcessor::setEditorFactory (
        [] (BrivonAmpPluginAudioProcessor& p) -> juce::AudioProcessorEditor* {
            return new BrivonAmpPluginAudioProcessorEditor (p);
        });
}

void BrivonAmpPluginAudioProcessorEditor::paint (juce::Graphics& g)
{
    // Images loaded from now on come from the folder for this scale.
    ResLoader::getInstance()->displayScale = g.getInternalContext().getPhysicalPixelScaleFactor();

    g.fillAll (juce::Colour (0xff0b0b0b));

    const int markY = (int) std::lrint ((float) (AMP_TILE.getY() + AMP_TILE.getHeight() / 2) - 17.6f);
    paintTri (g, AMP_TILE.getX() - 44, markY);
    paintTri (g, AMP_TILE.getRight() + (CAB_TILE.getX() - AMP_TILE.getRight()) / 2 - 14, markY);
    paintTri (g, CAB_TILE.getRight() + 16, markY);

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    const auto background = ResLoader::getInstance()->getImage ("Background.png");
    if (background.isValid())
        g.drawImage (background, juce::Rectangle<float> (0.0f, 44.0f, 924.0f, 505.0f),
                     juce::RectanglePlacement::stretchToFit);
}

void BrivonAmpPluginAudioProcessorEditor::checkUpdateFinishedWithResult (int result, juce::var data)
{
    // The start-up check reports nothing but an available update.
    if (result != CHECK_UPDATE_AVAILABLE)
        return;
    updateInfo = data;
    postCommandMessage (COMMAND_UPDATE_AVAILABLE);
}

void BrivonAmpPluginAudioProcessorEditor::handleCommandMessage (int commandId)
{
    if (commandId != COMMAND_UPDATE_AVAILABLE)
        return;

    // The reply comes from outside: only a plain https:// address is ever handed to the browser.
    auto address = updateInfo.getProperty ("download_url", juce::var()).toString();
    if (! isLaunchableHttpsAddress (address))
        address = URL_WEBSITE;
    if (! isLaunchableHttpsAddress (address))
        return; // nowhere to send the user

    if (juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, "Update Avaliable",
                                            "New updates available. Download now?", {}, {}, nullptr, nullptr))
        launchHttpsAddress (address);
}
