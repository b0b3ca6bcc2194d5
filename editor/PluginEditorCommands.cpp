// Command messages from the processor and the update check, and the refresh of every control from a state.

#include "editor/PluginEditor.h"

#include "core/presets/PresetsManager.h"
#include "core/settings/AppConfig.h"
#include "editor/dialogs/MessageBoxes.h"
#include "editor/panels/PanelParts.h"

bool BrivonAmpPluginAudioProcessorEditor::isStartupUpdateCheckDue (juce::int64 nowMs)
{
    const auto properties = AppConfig::getApplicationProperties();
    const auto lastCheck = properties->getUserSettings()->getValue (APP_PROPERTY_CHECK_UPDATE_TIME, "0");
    return isUpdateCheckDue (lastCheck, nowMs);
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
    switch (commandId)
    {
        case COMMAND_STATE_REPLACED:
        {
            const juce::ScopedLock guard (editorLock);
            auto& state = processor.getCurrentState();
            setPluginState (&state);
            bottomBar->updateState (&state);
            break;
        }
        case COMMAND_OUTPUT_GAIN: bottomBar->updateState (&processor.getCurrentState()); break;
        case COMMAND_IR_LOADED: refreshImpulseResponseThumbnail(); break;
        case COMMAND_UPDATE_AVAILABLE: showDownloadQuestion(); break;
        case COMMAND_STATE_EDITED: showEditedMark(); break;
        default: break;
    }
}

void BrivonAmpPluginAudioProcessorEditor::showEditedMark()
{
    const auto& state = processor.getCurrentState();
    if (! state.presetEdited)
        return;
    // Once: a name already marked no longer equals the stored one, nor does a name the user typed elsewhere.
    const auto name = PresetsManager::instance()->getPresetItem (state.currentPresetIndex).name;
    auto& dropdown = topToolBar->presetDropdown;
    if (dropdown.getName().equalsIgnoreCase (name))
    {
        dropdown.setName (name + " *");
        dropdown.repaint();
    }
}

void BrivonAmpPluginAudioProcessorEditor::showDownloadQuestion()
{
    // The reply comes from outside: only a plain https:// address is ever handed to the browser.
    auto address = updateInfo.getProperty ("download_url", juce::var()).toString();
    if (! isLaunchableHttpsAddress (address))
        address = websiteAddress;
    if (! isLaunchableHttpsAddress (address))
        return; // nowhere to send the user

    if (MessageBoxes::askBlocking (juce::MessageBoxIconType::QuestionIcon, "Update Available",
                                   "New updates available. Download now?")
        && openInBrowser)
        openInBrowser (address);
}

//==============================================================================
// The state refresh

void BrivonAmpPluginAudioProcessorEditor::readAmplifierValues (BrivonAmpPluginAudioProcessor& processor,
                                                               const BVAmplifier& panel, PluginState::KnobMap& values)
{
    const auto ids = PanelParts::parameterIds (panel.knobs, panel.switches, SWITCH_TYPE_AMP_PARAM);
    for (const int id : ids)
        values.set (id, 0.0f); // made here, so that the write below only replaces values
    processor.editState ([&] (PluginState& state) {
        for (const int id : ids)
            values.set (id, state.ampKnobValues.getReference (id));
    });
}

void BrivonAmpPluginAudioProcessorEditor::setPluginState (PluginState* state, juce::NotificationType)
{
    if (state != nullptr)
        refresh (*state, true);
}

void BrivonAmpPluginAudioProcessorEditor::refresh (PluginState& stateToShow, bool addMissingValues)
{
    auto* state = &stateToShow;

    showPanel (cabinetPanel.get(), false);
    showPanel (irLoaderPanel.get(), false);

    auto* ampItem = playedAmplifierItem (state->ampEffectID);
    if (ampItem == nullptr)
        return;

    ampUnit->setEffectItem (ampItem);
    ampUnit->setToggleState (true, juce::dontSendNotification);
    updateEffectUI (ampItem);

    // Knobs and parameter switches without a stored value show 0, and the state gains the entry: a write, between
    // two blocks. Not while the editor is being made: the framework holds its active-editor lock around that,
    // which the audio thread takes inside the callback lock.
    if (addMissingValues)
    {
        PluginState::KnobMap shown;
        readAmplifierValues (processor, *ampPanel, shown);
        ampPanel->loadValues (shown);
    }
    else
    {
        PluginState::KnobMap shown; // the audio thread writes no published state's maps: a plain read
        for (PluginState::KnobMap::Iterator entry (state->ampKnobValues); entry.next();)
            shown.set (entry.getKey(), entry.getValue());
        ampPanel->loadValues (shown);
    }

    ampPanel->setPowerSwitches (! state->ampBypass);
    ampPowerSwitch->setToggleState (! state->ampBypass, juce::dontSendNotification);
    ampPanel->showChannel (state->ampChannel);

    // The drop-down draws its name; setting the name alone would leave the old one on screen.
    topToolBar->presetDropdown.setName (presetLabelOf (*state));
    topToolBar->presetDropdown.repaint();

    if (state->cabEffectID == -1)
    {
        removeCabinetPanel();
        cabUnit->setEffectItem (irLoaderItem.get());
        if (irLoaderPanel == nullptr)
        {
            createIRLoaderPanel (*state);
        }
        else
        {
            irLoaderPanel->updateIRThumbnail (&state->irBuffer, state->irFileName, state->irSampleRate,
                                              state->irBitWidth);
            irLoaderPanel->updateKnobValues (state->irLoaderKnobValues);
            irLoaderPanel->powerSwitch->setToggleState (! state->cabBypass, juce::dontSendNotification);
        }
    }
    else
    {
        removeIRLoaderPanel();
        showCabinetOf (state->cabEffectID, *state);
    }

    cabPowerSwitch->setToggleState (! state->cabBypass, juce::dontSendNotification);
    pedalUnit->setEffectItem (findEffectItem (state->pedalEffectID));
    pedalPowerSwitch->setToggleState (! state->pedalBypass, juce::dontSendNotification);
}
