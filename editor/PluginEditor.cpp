#include "editor/PluginEditor.h"

#include "core/catalogue/EffectsManager.h"
#include "core/catalogue/ResLoader.h"
#include "core/presets/PresetUtil.h"
#include "core/presets/PresetsManager.h"
#include "core/settings/AppConfig.h"
#include "core/settings/Constants.h"
#include "editor/EditorLayout.h"
#include "editor/ImpulseResponseFile.h"
#include "editor/controls/ParamId.h"
#include "editor/dialogs/AppInfoComponent.h"
#include "editor/dialogs/MessageBoxes.h"
#include "editor/dialogs/MidiSettingsComponent.h"
#include "editor/dialogs/PresetActions.h"
#include "editor/panels/PanelParts.h"
#include "editor/panels/PedalSelector.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace Frame = EditorLayout::Frame;

namespace
{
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

// The preset's stored name ("Default" for an id the database lacks), marked when the sound was edited since.
juce::String presetLabelOf (const PluginState& state)
{
    auto name = PresetsManager::instance()->getPresetItem (state.currentPresetIndex).name;
    return state.presetEdited ? name + " *" : name;
}

// The catalogue's amplifier that plays for a state's amplifier id, null when the catalogue lacks it. A state may
// hold the id of a cabinet, of a pedal or of no model at all (a settings file edited by hand, a damaged or newer
// preset database): the processor then plays the default amplifier, and that is the one to show.
EffectListItem* playedAmplifierItem (int storedId)
{
    const int played = BrivonAmpPluginAudioProcessor::ampIdPlayedFor (storedId);
    for (auto* item : EffectsManager::getInstance()->ampList)
        if (item->id == played)
            return item;
    return nullptr;
}

// The values an amplifier panel shows, from the current state's map, which gains the entries the panel's controls
// lack (with 0). Only the map is read and written under the callback lock: the controls are set afterwards, since
// setting a knob repaints and posts.
void readAmplifierValues (BrivonAmpPluginAudioProcessor& processor, const BVAmplifier& panel,
                          PluginState::KnobMap& values)
{
    const auto ids = PanelParts::parameterIds (panel.knobs, panel.switches, SWITCH_TYPE_AMP_PARAM);
    for (const int id : ids)
        values.set (id, 0.0f); // made here, so that the write below only replaces values
    processor.editState ([&] (PluginState& state) {
        for (const int id : ids)
            values.set (id, state.ampKnobValues.getReference (id));
    });
}

// Shows or hides a panel that may not exist.
void showPanel (juce::Component* panel, bool visible)
{
    if (panel != nullptr)
        panel->setVisible (visible);
}

// SAVE answered. Writes the current sound into the preset asked about, but only while that preset is still the
// current one: a program change since the question has already replaced the sound to be saved, and the user is
// told that nothing was saved.
void savePresetDialogBoxChosen (int result, BrivonAmpPluginAudioProcessorEditor* editor, int presetId)
{
    if (result != 1 || editor == nullptr)
        return;

    const auto tellReplaced = [] {
        MessageBoxes::showMessage (juce::MessageBoxIconType::WarningIcon, "Warning",
                                   "The preset was changed by MIDI before you answered. Nothing was saved.");
    };

    auto& processor = editor->processor;
    auto* presets = PresetsManager::instance();
    auto* asked = &processor.getCurrentState();
    if (asked->currentPresetIndex != presetId)
    {
        tellReplaced();
        return;
    }
    // A row that has gone has nothing to overwrite.
    if (! presets->presetExists (presetId))
        return;

    // Made without the callback lock (a stored response makes a long document); a state that MIDI installs
    // meanwhile is a new object, and the old one is deleted on this thread only, later.
    const auto document = PresetActions::documentText (*asked);
    if (&processor.getCurrentState() != asked)
    {
        tellReplaced();
        return;
    }

    const auto failure = PresetActions::updateContent (*presets, presetId, document);
    if (failure.isNotEmpty())
    {
        // Nothing was stored: the mark stays, so the sound still shows as unsaved.
        MessageBoxes::showMessage (juce::MessageBoxIconType::WarningIcon, "Error",
                                   "The preset could not be saved.\n" + failure);
        return;
    }

    const auto edit = [&processor] (const std::function<void (PluginState&)>& write) { processor.editState (write); };
    if (! PresetActions::markStored (edit, asked, presetId))
        return; // the refresh of the new state shows its own name

    auto& dropdown = editor->topToolBar->presetDropdown;
    dropdown.setName (presets->getPresetItem (presetId).name);
    dropdown.repaint();
}

// DELETE answered: the preset asked about goes, even when a program change has made another one current since.
// The state keeps its id and mark and the tool bar its name: the sound itself is still there to be saved anew.
void deletePresetDialogBoxChosen (int result, BrivonAmpPluginAudioProcessorEditor* editor, int presetId)
{
    if (result != 1 || editor == nullptr)
        return;

    const auto failure = PresetActions::deletePreset (*PresetsManager::instance(), presetId);
    if (failure.isNotEmpty())
        MessageBoxes::showMessage (juce::MessageBoxIconType::WarningIcon, "Error",
                                   "The preset could not be deleted.\n" + failure);
}

// A tile's power switch sits left of the tile, level with the lower part of its picture.
juce::Rectangle<int> powerSwitchBesideTile (juce::Rectangle<int> tile)
{
    return { tile.getX() - Frame::TILE_SWITCH_OFFSET, tile.getBottom() - Frame::TILE_SWITCH_OFFSET,
             Frame::TILE_SWITCH_SIZE, Frame::TILE_SWITCH_SIZE };
}
} // namespace

//==============================================================================
BrivonAmpPluginAudioProcessorEditor::BrivonAmpPluginAudioProcessorEditor (BrivonAmpPluginAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p), checkUpdateThread (this)
{
    setSize (Frame::WIDTH, Frame::HEIGHT);

    // Every initial value comes from this one state.
    auto& state = processor.getCurrentState();

    topToolBar = std::make_unique<TopToolBar> (presetLabelOf (state), this, this);
    topToolBar->setBounds (Frame::TOP_TOOL_BAR);
    addAndMakeVisible (*topToolBar);

    bottomBar =
        std::make_unique<BottomBar> (processor.getInputLevel(), processor.getOutputLevel(), this, this, this, this);
    bottomBar->setBounds (Frame::BOTTOM_BAR);
    addAndMakeVisible (*bottomBar);

    sidePanel = std::make_unique<EffectSelectSidePanel> (this);
    sidePanel->setBounds (Frame::SIDE_PANEL);
    addAndMakeVisible (*sidePanel);

    pedalUnit = std::make_unique<EffectUnit>();
    pedalUnit->setEffectItem (findEffectItem (state.pedalEffectID));
    addAndMakeVisible (*pedalUnit);
    pedalUnit->setBounds (Frame::PEDAL_UNIT);
    // The pedal's tile opens its chooser; it is never "on" like the other two.
    pedalUnit->setClickingTogglesState (false);
    pedalUnit->dropdown.dropdownType = DROPDOWN_TYPE_BOOSTER;
    pedalUnit->dropdown.addListener (this);
    pedalUnit->addListener (this);

    pedalPowerSwitch = std::make_unique<BVSwitch> (TILE_SWITCH_ON_IMAGE, TILE_SWITCH_OFF_IMAGE);
    pedalPowerSwitch->setComponentID (ID_BTN_STOMP_POWER);
    pedalPowerSwitch->addListener (this);
    addAndMakeVisible (*pedalPowerSwitch);
    pedalPowerSwitch->setBounds (powerSwitchBesideTile (Frame::PEDAL_UNIT));

    auto makeTile = [this] (EffectListItem* item, juce::Rectangle<int> bounds, int dropdownType) {
        auto tile = std::make_unique<EffectUnit>();
        tile->setEffectItem (item);
        tile->setBounds (bounds);
        tile->dropdown.dropdownType = dropdownType;
        tile->dropdown.addListener (this);
        tile->setRadioGroupId (TILE_RADIO_GROUP, juce::dontSendNotification);
        tile->addListener (this);
        addAndMakeVisible (*tile);
        return tile;
    };
    ampUnit = makeTile (playedAmplifierItem (state.ampEffectID), Frame::AMP_UNIT, DROPDOWN_TYPE_AMP);
    irLoaderItem = std::make_unique<EffectListItem> (
        EffectListItem { "IR Loader", "IRLoader/thumb.png", -1, EFFECT_TYPE_CABINET });
    cabUnit = makeTile (state.cabEffectID == -1 ? irLoaderItem.get() : findEffectItem (state.cabEffectID),
                        Frame::CAB_UNIT, DROPDOWN_TYPE_CABINET);
    ampUnit->setToggleState (true, juce::dontSendNotification);

    auto makeTileSwitch = [this] (juce::Rectangle<int> tile) {
        auto power = std::make_unique<BVSwitch> (TILE_SWITCH_ON_IMAGE, TILE_SWITCH_OFF_IMAGE);
        power->addListener (this);
        addAndMakeVisible (*power);
        power->setBounds (powerSwitchBesideTile (tile));
        return power;
    };
    ampPowerSwitch = makeTileSwitch (Frame::AMP_UNIT);
    cabPowerSwitch = makeTileSwitch (Frame::CAB_UNIT);

    refresh (state, false);
    bottomBar->updateState (&state);

    // The refresh stops early for an amplifier the catalogue lacks: the cabinet side still gets its panel, and
    // one for a cabinet the catalogue lacks keeps the size and look it is made with.
    if (state.cabEffectID == -1)
    {
        if (irLoaderPanel == nullptr)
            createIRLoaderPanel (state);
    }
    else if (cabinetPanel == nullptr)
    {
        cabinetPanel = std::make_unique<BVCabinet> (this, this);
        if (auto* item = cabUnit->effectItem; item != nullptr && item != irLoaderItem.get())
            cabinetPanel->updateWithXmlElement (EffectsManager::getInstance()->getElementByEffectID (item->id));
        placePanel (*cabinetPanel);
        cabinetPanel->updateKnobValues (state.cabKnobValues);
        cabinetPanel->powerSwitch->setToggleState (! state.cabBypass, juce::dontSendNotification);
        addChildComponent (*cabinetPanel);
    }

    addChildComponent (maskView);

    updateCheckStarted = isStartupUpdateCheckDue (juce::Time::currentTimeMillis());
    if (updateCheckStarted)
        checkUpdateThread.startThread();
}

BrivonAmpPluginAudioProcessorEditor::~BrivonAmpPluginAudioProcessorEditor()
{
    // First of all, so the processor posts nothing more to an editor that is going.
    processor.editorBeingDeleted (this);

    // A Save As window still open goes with the editor it lies over, before the parts it reaches into. A pedal
    // chooser's call-out belongs to the framework's launcher, which deletes it once its modal state has ended:
    // dismissed here and taken out of the editor, it reaches nothing of the editor until then.
    for (auto* child : juce::Array<juce::Component*> (getChildren()))
    {
        if (auto* callOut = dynamic_cast<juce::CallOutBox*> (child))
        {
            callOut->exitModalState (0);
            callOut->setVisible (false);
            removeChildComponent (callOut);
        }
        else if (dynamic_cast<PresetSavingWindow*> (child) != nullptr)
        {
            delete child;
        }
    }
}

void BrivonAmpPluginAudioProcessorEditor::registerWithProcessor()
{
    BrivonAmpPluginAudioProcessor::setEditorFactory (
        [] (BrivonAmpPluginAudioProcessor& p) -> juce::AudioProcessorEditor* {
            return new BrivonAmpPluginAudioProcessorEditor (p);
        });
}

bool BrivonAmpPluginAudioProcessorEditor::isStartupUpdateCheckDue (juce::int64 nowMs)
{
    const auto properties = AppConfig::getApplicationProperties();
    const auto lastCheck = properties->getUserSettings()->getValue (APP_PROPERTY_CHECK_UPDATE_TIME, "0");
    return isUpdateCheckDue (lastCheck, nowMs);
}

EffectListItem* BrivonAmpPluginAudioProcessorEditor::findEffectItem (int id)
{
    auto* catalogue = EffectsManager::getInstance();
    for (auto* list : { &catalogue->ampList, &catalogue->cabList, &catalogue->boosterList })
        for (auto* item : *list)
            if (item->id == id)
                return item;
    return nullptr;
}

//==============================================================================
void BrivonAmpPluginAudioProcessorEditor::paint (juce::Graphics& g)
{
    // Images loaded from now on come from the folder for this scale.
    ResLoader::getInstance()->displayScale = g.getInternalContext().getPhysicalPixelScaleFactor();

    g.fillAll (juce::Colour (0xff0b0b0b));

    const auto amp = ampUnit->getBounds();
    const auto cab = cabUnit->getBounds();
    const int markY = (int) std::lrint ((float) (amp.getY() + amp.getHeight() / 2) - 17.6f);
    paintTri (g, amp.getX() - 44, markY);
    paintTri (g, amp.getRight() + (cab.getX() - amp.getRight()) / 2 - 14, markY);
    paintTri (g, cab.getRight() + 16, markY);

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    const auto background = ResLoader::getInstance()->getImage (BACKGROUND_IMAGE);
    if (background.isValid())
        g.drawImage (background, Frame::BACKGROUND.toFloat(), juce::RectanglePlacement::stretchToFit);
}

//==============================================================================
void BrivonAmpPluginAudioProcessorEditor::placePanel (juce::Component& panel)
{
    // The catalogue is outside input: a panel it makes larger than the editor is cut to the editor's size.
    panel.setSize (juce::jmin (panel.getWidth(), Frame::WIDTH), juce::jmin (panel.getHeight(), Frame::HEIGHT));
    panel.setTopLeftPosition (EditorLayout::PanelArea::topLeftFor (panel.getWidth()));
}

void BrivonAmpPluginAudioProcessorEditor::createIRLoaderPanel (const PluginState& state)
{
    irLoaderPanel = std::make_unique<BVIRLoader> (this, this);
    irLoaderPanel->setBounds (Frame::IR_LOADER_PANEL);
    addChildComponent (*irLoaderPanel);
    irLoaderPanel->powerSwitch->setToggleState (! state.cabBypass, juce::dontSendNotification);
    irLoaderPanel->updateIRThumbnail (&state.irBuffer, state.irFileName, state.irSampleRate, state.irBitWidth);
    irLoaderPanel->updateKnobValues (state.irLoaderKnobValues);
    irLoaderPanelExists.store (true, std::memory_order_release);
}

void BrivonAmpPluginAudioProcessorEditor::removeIRLoaderPanel()
{
    if (irLoaderPanel == nullptr)
        return;
    irLoaderPanelExists.store (false, std::memory_order_release);
    removeChildComponent (irLoaderPanel.get());
    irLoaderPanel.reset();
}

void BrivonAmpPluginAudioProcessorEditor::removeCabinetPanel()
{
    if (cabinetPanel == nullptr)
        return;
    removeChildComponent (cabinetPanel.get());
    cabinetPanel.reset();
}

void BrivonAmpPluginAudioProcessorEditor::updateEffectUI (EffectListItem* item)
{
    if (item == nullptr)
        return;

    auto* element = EffectsManager::getInstance()->getElementByEffectID (item->id);

    if (item->kind == EFFECT_TYPE_AMP)
    {
        // Replacing the panel deletes the previous one, with its controls.
        ampPanel = std::make_unique<BVAmplifier> (element, this, this);
        addAndMakeVisible (*ampPanel);
        placePanel (*ampPanel);
        ampPanel->setPowerSwitches (! processor.getCurrentState().ampBypass);
    }
    else if (item->kind == EFFECT_TYPE_CABINET)
    {
        removeIRLoaderPanel();
        if (cabinetPanel == nullptr)
        {
            cabinetPanel = std::make_unique<BVCabinet> (this, this);
            addAndMakeVisible (*cabinetPanel);
        }
        cabinetPanel->updateWithXmlElement (element);
        placePanel (*cabinetPanel);
        cabinetPanel->setVisible (true);
        cabinetPanel->updateKnobValues (processor.getCurrentState().cabKnobValues);
    }
}

void BrivonAmpPluginAudioProcessorEditor::showCabinetOf (int cabinetId, const PluginState& state)
{
    auto* item = findEffectItem (cabinetId);
    if (item == nullptr)
        return; // the tile and the panel keep what they showed

    cabUnit->setEffectItem (item);
    if (cabinetPanel == nullptr)
    {
        cabinetPanel = std::make_unique<BVCabinet> (this, this);
        addChildComponent (*cabinetPanel);
    }
    cabinetPanel->updateWithXmlElement (EffectsManager::getInstance()->getElementByEffectID (item->id));
    placePanel (*cabinetPanel);
    cabinetPanel->updateKnobValues (state.cabKnobValues);
    cabinetPanel->powerSwitch->setToggleState (! state.cabBypass, juce::dontSendNotification);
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

//==============================================================================
// Clicks

void BrivonAmpPluginAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;

    // A switch never goes on to the other buttons' rows.
    if (auto* control = dynamic_cast<BVSwitch*> (button))
    {
        switchClicked (*control);
        return;
    }

    const auto id = button->getComponentID();
    if (id == ID_BTN_PRESET_PREVIOUS || id == ID_BTN_PRESET_NEXT)
        stepPreset (id == ID_BTN_PRESET_NEXT);
    else if (id == ID_BTN_PRESET_SAVE_AS)
        openSaveAs();
    else if (id == ID_BTN_PRESET_SAVE)
        askToOverwritePreset();
    else if (id == ID_BTN_PRESET_DELETE)
        askToDeletePreset();
    else if (id == ID_BTN_LOAD_IR)
        chooseImpulseResponseFile();
    else if (button == pedalUnit.get())
        openPedalChooser();
    else if (button == ampUnit.get())
        showSide (true);
    else if (button == cabUnit.get())
        showSide (false);
    else if (id == ID_BTN_MIDI_SETTINGS)
        maskView.show (std::make_unique<MidiSettingsComponent> (processor));
    else if (id == ID_BTN_INFO)
    {
        auto about = std::make_unique<AppInfoComponent>();
        about->setSize (EditorLayout::AppInfo::WIDTH, EditorLayout::AppInfo::HEIGHT);
        maskView.show (std::move (about));
    }
}

void BrivonAmpPluginAudioProcessorEditor::switchClicked (BVSwitch& control)
{
    const bool on = control.getToggleState();
    const auto id = control.getComponentID();
    // The setters keep the value in the state whether or not the stage exists yet (no audio device opened so
    // far): the state is what is saved, and the stage follows when it is built.

    if (id == ID_BTN_AMP_POWER)
    {
        processor.setAmpOn (on);
        ampPowerSwitch->setToggleState (on, juce::dontSendNotification);
    }
    else if (id == ID_BTN_IRLOADER_POWER)
    {
        processor.setCabOn (on);
        cabPowerSwitch->setToggleState (on, juce::dontSendNotification);
    }
    else if (control.switchType == SWITCH_TYPE_PEDAL_PARAM)
    {
        processor.setPedalParam (ParamId::get (control), on ? control.onValue : control.offValue);
    }
    else if (control.switchType == SWITCH_TYPE_CHANNEL)
    {
        // One of a radio set only acts when it comes on; any other selects one of its two channels.
        if (control.offChannel == -1 && ! on)
            return;
        const int channel = on ? control.onChannel : control.offChannel;
        processor.setAmpChannel (channel);
        if (ampPanel != nullptr)
            ampPanel->showChannel (channel);
    }
    else if (control.switchType == SWITCH_TYPE_AMP_PARAM)
    {
        processor.setAmpParam (ParamId::get (control), on ? control.onValue : control.offValue);
    }
    else if (id == ID_BTN_DELAY_POWER)
    {
        processor.setDelayOn (on);
    }
    else if (id == ID_BTN_STOMP_POWER)
    {
        processor.setPedalOn (on);
        bottomBar->updateState (&processor.getCurrentState());
        pedalPowerSwitch->setToggleState (on, juce::dontSendNotification);
    }
    else if (id == ID_BTN_REVERB_POWER)
    {
        processor.setReverbOn (on);
    }
    else if (id == ID_BTN_NOISE_GATE_SWITCH)
    {
        processor.editState ([on] (PluginState& state) { state.noiseGateOn = on; });
    }
    else if (&control == ampPowerSwitch.get())
    {
        // The panel's picture follows its switches as after a click on them: left lit, it would show an amplifier
        // that is off.
        if (ampPanel != nullptr)
        {
            ampPanel->setPowerSwitches (on);
            ampPanel->fadeToPowerSwitch();
        }
        processor.setAmpOn (on);
    }
    else if (&control == cabPowerSwitch.get())
    {
        if (cabinetPanel != nullptr)
            cabinetPanel->powerSwitch->setToggleState (on, juce::dontSendNotification);
        if (irLoaderPanel != nullptr)
            irLoaderPanel->powerSwitch->setToggleState (on, juce::dontSendNotification);
        processor.setCabOn (on);
    }
}

namespace
{
// The processor replaces the state and posts command 3, on which every control is refreshed.
void applyPresetDocument (BrivonAmpPluginAudioProcessor& processor, const juce::XmlElement& document, int presetId)
{
    juce::MemoryBlock block;
    PresetUtil::copyXmlToBinary (document, block);
    processor.setPreset (block.getData(), (int) block.getSize(), presetId);
}
} // namespace

void BrivonAmpPluginAudioProcessorEditor::stepPreset (bool forward)
{
    // The list does not wrap: at either end the step does nothing. A preset that cannot be read (a damaged row, or
    // one whose amplifier has no model) is stepped over, so it never stands in the way of those beyond it.
    auto* presets = PresetsManager::instance();
    std::unique_ptr<juce::XmlElement> document;
    const int next =
        presets->nextPresetIndexWhere (processor.getCurrentState().currentPresetIndex, forward, [&] (int id) {
            document = PresetUtil::readPreset (presets->getPresetContentByIndex (id));
            return document != nullptr;
        });
    if (next >= 1)
        applyPresetDocument (processor, *document, next);
}

void BrivonAmpPluginAudioProcessorEditor::applyPreset (int presetId)
{
    const auto document = PresetUtil::readPreset (PresetsManager::instance()->getPresetContentByIndex (presetId));
    if (document == nullptr)
    {
        MessageBoxes::showMessage (juce::MessageBoxIconType::WarningIcon, "Error", "The preset cannot be read.");
        return;
    }
    applyPresetDocument (processor, *document, presetId);
}

void BrivonAmpPluginAudioProcessorEditor::openSaveAs() { PresetSavingWindow::open (*this, *this); }

void BrivonAmpPluginAudioProcessorEditor::askToOverwritePreset()
{
    // Without a row to overwrite, SAVE is SAVE AS.
    const int presetId = processor.getCurrentState().currentPresetIndex;
    if (presetId == 0 || ! PresetsManager::instance()->presetExists (presetId))
    {
        openSaveAs();
        return;
    }

    // The answer acts on the preset asked about, not on whatever is current by then.
    MessageBoxes::ask (juce::MessageBoxIconType::QuestionIcon, "Warning", "Are you sure to overwrite this preset?",
                       this, [this, presetId] (bool ok) { savePresetDialogBoxChosen (ok ? 1 : 0, this, presetId); });
}

void BrivonAmpPluginAudioProcessorEditor::askToDeletePreset()
{
    const int presetId = processor.getCurrentState().currentPresetIndex;
    if (presetId == 0)
    {
        MessageBoxes::showMessageBlocking (juce::MessageBoxIconType::InfoIcon, {}, "Please select a preset to delete.");
        return;
    }

    MessageBoxes::ask (juce::MessageBoxIconType::QuestionIcon, "Warning", "Are you sure to delete this preset?", this,
                       [this, presetId] (bool ok) { deletePresetDialogBoxChosen (ok ? 1 : 0, this, presetId); });
}

void BrivonAmpPluginAudioProcessorEditor::showPresetName (const juce::String& name)
{
    topToolBar->presetDropdown.setName (name);
    topToolBar->presetDropdown.repaint();
}

void BrivonAmpPluginAudioProcessorEditor::openPedalChooser()
{
    // The chooser is built outside the callback lock (its panel, images and controls take their time), from a copy
    // of the state's pedal; under the lock only that copy is taken, and the entries the chooser gives the pedal map
    // are made. Nothing there allocates but the map's new entries.
    std::vector<std::pair<int, float>> stored;
    stored.reserve (64);
    PluginState shown;
    const PluginState* source = nullptr;
    processor.editState ([&] (PluginState& state) {
        source = &state;
        shown.pedalEffectID = state.pedalEffectID;
        shown.pedalBypass = state.pedalBypass;
        for (PluginState::KnobMap::Iterator entry (state.pedalKnobValues); entry.next();)
            stored.emplace_back (entry.getKey(), entry.getValue());
    });
    for (const auto& [key, value] : stored)
        shown.pedalKnobValues.set (key, value);
    auto chooser = std::make_unique<PedalSelector> (&shown, this, this, this);

    // The entries its controls lacked (0) go into the state, unless a preset recalled by MIDI replaced it meanwhile
    // (replaced states are deleted on this thread only, so the address cannot have been taken again).
    std::vector<int> added;
    for (PluginState::KnobMap::Iterator entry (shown.pedalKnobValues); entry.next();)
        if (std::none_of (stored.begin(), stored.end(), [&entry] (const auto& e) { return e.first == entry.getKey(); }))
            added.push_back (entry.getKey());
    if (! added.empty())
    {
        processor.editState ([&] (PluginState& state) {
            if (&state == source)
                for (const int key : added)
                    if (! state.pedalKnobValues.contains (key))
                        state.pedalKnobValues.set (key, 0.0f);
        });
    }
    // The call-out owns the chooser and deletes it when it is dismissed.
    juce::CallOutBox::launchAsynchronously (std::move (chooser), pedalUnit->getBounds(), this);
}

void BrivonAmpPluginAudioProcessorEditor::showSide (bool amplifier)
{
    // At most one of the cabinet-side panels exists.
    showPanel (ampPanel.get(), amplifier);
    showPanel (irLoaderPanel.get(), ! amplifier);
    showPanel (cabinetPanel.get(), ! amplifier);
    // As if the user clicked the side's tab: delivered a moment later.
    sidePanel->getTabbedButtonBar()
        .getTabButton (amplifier ? EffectSelectSidePanel::AMP_TAB : EffectSelectSidePanel::CAB_TAB)
        ->triggerClick();
}

//==============================================================================
// Knobs, menus and the effect chooser

void BrivonAmpPluginAudioProcessorEditor::sliderValueChanged (juce::Slider* slider)
{
    auto* knob = dynamic_cast<BVKnob*> (slider);
    if (knob == nullptr)
        return;
    const int id = ParamId::get (*knob);
    if (id == -1)
        return;
    const auto value = (float) knob->getValue();

    switch (knob->knobType)
    {
        case KNOB_TYPE_AMP: processor.setAmpParam (id, value); break;
        case KNOB_TYPE_GAIN:
            // The block function ramps toward them.
            processor.editState ([&] (PluginState& state) {
                if (id == 0)
                    state.inputGain = value;
                else if (id == 1)
                    state.outputGain = value;
            });
            break;
        case KNOB_TYPE_NOISE_GATE: processor.setNoiseGateReduction (value); break;
        case KNOB_TYPE_IR_LOADER: processor.setImpulseResponseParam (id, value); break;
        case KNOB_TYPE_CABINET: processor.setCabParam (id, value); break;
        case KNOB_TYPE_PEDAL: processor.setPedalParam (id, value); break;
        case KNOB_TYPE_DELAY: processor.setDelayParam (id, value); break;
        case KNOB_TYPE_REVERB: processor.setReverbMix (value); break;
        default: break;
    }
}

void BrivonAmpPluginAudioProcessorEditor::comboBoxChanged (juce::ComboBox* box)
{
    // The delay-type box changes nothing: the delay stage has one type.
    if (box == nullptr || box->getComponentID() != ID_COMBO_PEDAL)
        return;
    if (auto* item = findEffectItem (box->getSelectedId()); item != nullptr && item->kind == EFFECT_TYPE_BOOSTER)
        choosePedal (*item);
}

void BrivonAmpPluginAudioProcessorEditor::effectSelected (EffectListItem* item)
{
    if (item == nullptr)
        return;
    if (item->kind == EFFECT_TYPE_BOOSTER)
        choosePedal (*item);
    else if (item->kind == EFFECT_TYPE_CABINET)
        chooseCabinet (*item);
    else if (item->kind == EFFECT_TYPE_AMP)
        chooseAmplifier (*item);
}

void BrivonAmpPluginAudioProcessorEditor::dropdownItemSelected (DropdownButton* button, int itemId)
{
    if (button == nullptr)
        return;

    switch (button->dropdownType)
    {
        case DROPDOWN_TYPE_CABINET:
            if (itemId == ID_MENU_IR_LOADER)
            {
                chooseImpulseResponseLoader();
                break;
            }
            [[fallthrough]];
        case DROPDOWN_TYPE_AMP:
        case DROPDOWN_TYPE_BOOSTER:
            // Whatever the menu, the id is looked for among amplifiers, cabinets and boosters.
            effectSelected (findEffectItem (itemId));
            break;
        case DROPDOWN_TYPE_PRESET: applyPreset (itemId); break;
        default: break;
    }
}

void BrivonAmpPluginAudioProcessorEditor::choosePedal (EffectListItem& item)
{
    // A pedal id without a model changes nothing.
    if (EffectsManager::getPedalEffect (item.id) == nullptr)
        return;
    processor.setCurrentPedal (item.id);
    pedalUnit->setEffectItem (&item);
}

void BrivonAmpPluginAudioProcessorEditor::chooseCabinet (EffectListItem& item)
{
    updateEffectUI (&item);
    processor.setCurrentCab (item.id);
    cabUnit->setEffectItem (&item);
    cabUnit->setToggleState (true, juce::dontSendNotification);
    showPanel (ampPanel.get(), false);
    if (cabinetPanel != nullptr)
        cabinetPanel->powerSwitch->setToggleState (! processor.getCurrentState().cabBypass, juce::dontSendNotification);
}

void BrivonAmpPluginAudioProcessorEditor::chooseAmplifier (EffectListItem& item)
{
    // An id without a model changes nothing at all.
    if (! processor.setCurrentAmp (item.id))
        return;

    updateEffectUI (&item);
    // The panel shows what the stage now holds, so the first touch of a knob does not jump the sound.
    PluginState::KnobMap shown;
    readAmplifierValues (processor, *ampPanel, shown);
    ampPanel->loadValues (shown);

    ampPanel->showChannel (0);
    ampUnit->setEffectItem (&item);
    ampUnit->setToggleState (true, juce::dontSendNotification);
    showPanel (cabinetPanel.get(), false);
    showPanel (irLoaderPanel.get(), false);
}

void BrivonAmpPluginAudioProcessorEditor::chooseImpulseResponseLoader()
{
    removeCabinetPanel();
    if (irLoaderPanel == nullptr)
        createIRLoaderPanel (processor.getCurrentState());
    irLoaderPanel->setVisible (true);
    showPanel (ampPanel.get(), false);
    cabUnit->setEffectItem (irLoaderItem.get());
    cabUnit->setToggleState (true, juce::dontSendNotification);
    processor.setCurrentCab (-1);
}

//==============================================================================
// The impulse-response file

void BrivonAmpPluginAudioProcessorEditor::chooseImpulseResponseFile()
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    // Until the first file is loaded, the chooser starts in the user's impulse-response folder.
    juce::File start;
    if (processor.isFirstIRBrowse())
        start = juce::File (AppConfig::getApplicationUserFilesPath()).getChildFile ("Impulse Responses");

    irChooser = std::make_unique<juce::FileChooser> ("Select an IR file...", start, formats.getWildcardForAllFormats(),
                                                     true, false, this);
    irChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                            [this] (const juce::FileChooser& chooser) {
                                const auto file = chooser.getResult();
                                if (file != juce::File())
                                    loadImpulseResponseFile (file);
                            });
}

void BrivonAmpPluginAudioProcessorEditor::loadImpulseResponseFile (const juce::File& file)
{
    if (ImpulseResponseFile::isTooLarge (file))
    {
        MessageBoxes::showMessage (juce::MessageBoxIconType::WarningIcon, "Error",
                                   "Unable to load an IR file larger than 2MB.");
        return;
    }

    // Decoded, converted and set up while the audio runs on: only the exchange needs it stopped.
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    auto response = ImpulseResponseFile::read (file, formats);
    if (response == nullptr)
    {
        // The previous response stays, and the preset is not marked edited: nothing changed.
        MessageBoxes::showMessage (juce::MessageBoxIconType::WarningIcon, "Error", "Invalid audio file.");
        return;
    }

    // MIDI, and with the system's own chooser the window too, ran on while the file was asked for: a cabinet that
    // took the slot meanwhile keeps it.
    if (! processor.installImpulseResponseFile (std::move (response->samples), (float) response->sampleRate,
                                                response->bitsPerSample, file.getFileName()))
        return;
    processor.clearFirstIRBrowse();
}

//==============================================================================
// Command messages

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

void BrivonAmpPluginAudioProcessorEditor::refreshImpulseResponseThumbnail()
{
    if (irLoaderPanel == nullptr)
        return;
    // A preset recalled by MIDI replaces the stage's response on the audio thread, so which response the stage holds
    // is read between two blocks; its samples after that, outside the callback lock (a long one takes a while to
    // draw): a response the stage lets go of is deleted on this thread only.
    const auto played = processor.getPlayedImpulseResponse();
    irLoaderPanel->updateIRThumbnail (played.samples, processor.getIRName(), (float) played.sampleRate,
                                      played.bitWidth);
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
