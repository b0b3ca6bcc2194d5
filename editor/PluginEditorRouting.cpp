// What the buttons, switches, knobs, menus and the effect chooser report, sent where it belongs.

#include "editor/PluginEditor.h"

#include "core/catalogue/EffectsManager.h"
#include "editor/EditorLayout.h"
#include "editor/controls/ParamId.h"
#include "editor/dialogs/AppInfoComponent.h"
#include "editor/dialogs/MidiSettingsComponent.h"
#include "editor/panels/PedalSelector.h"

#include <algorithm>
#include <utility>
#include <vector>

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
