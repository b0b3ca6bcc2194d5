// What the editor does with its controls' events and the processor's commands, on a prepared processor with the
// fixture catalogue: which changes mark the preset edited, the stores into the state and the stages, power and
// channel switches mirrored, the preset steps and menu, the amplifier swap, the cabinet and "IR Loader" choices,
// the tiles, the pedal chooser, the overlay dialogs, the refresh after a preset from the menu and from MIDI, the
// update question, and the edits made before any audio device was opened.

#include "EditorFixture.h"

#include "core/midi/MIDIConfig.h"
#include "core/presets/PresetStatements.h"
#include "core/presets/PresetUtil.h"
#include "core/stages/EffectFactory.h"
#include "editor/EditorLayout.h"
#include "editor/controls/ParamId.h"
#include "editor/dialogs/AppInfoComponent.h"
#include "editor/dialogs/MidiSettingsComponent.h"
#include "editor/panels/PedalSelector.h"
#include "models/framework/MultiChannelProcessor.h"

#include <cmath>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{
// The tests act through the editor's own controls or its listener methods, then compare three
// places: the state, the processor's stage and the other controls showing the same value. The ids
// used throughout come from the starting set-up: amplifier 905, cabinet 810 and pedal 1002 are
// what a test finds before it chooses anything.
class EditorRoutingTest : public PlayingEditorTest
{
protected:
    // The preset as just applied: its stored name shown, nothing edited.
    void startUnedited()
    {
        // The edited flag is in the state and the star is in the dropdown's name, so both are
        // reset. With only the flag cleared, the star of an earlier edit would still be read as
        // this one's.
        state().presetEdited = false;
        editor->topToolBar->presetDropdown.setName ("Country Clean");
    }

    // Gives the catalogue entry that effectSelected takes, as if its cell had been picked. The id
    // must be in the fixture catalogue; one that is not is reported with its number.
    static EffectListItem& item (int id)
    {
        auto* found = BrivonAmpPluginAudioProcessorEditor::findEffectItem (id);
        EXPECT_NE (found, nullptr) << id;
        return *found;
    }

    // Looks at direct children only and gives the first match in child order, or null. Something
    // nested deeper takes one call for each level: first the call-out in the editor, then the
    // chooser in the call-out.
    template <typename Kind>
    Kind* childOfKind (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
            if (auto* found = dynamic_cast<Kind*> (child))
                return found;
        return nullptr;
    }

    // A knob of a kind and parameter that no panel has, e.g. one with a wider range than the panel's.
    static std::unique_ptr<BVKnob> looseKnob (int knobType, int paramId, double minimum, double maximum)
    {
        // The knob belongs to the test and sits in no panel, so the tests pass it to
        // editor->sliderValueChanged themselves after setting its value.
        auto knob = std::make_unique<BVKnob> ("Knob/k.png", 0);
        knob->knobType = knobType;
        // The range comes before any value, because a slider clamps what it is given to its range:
        // 150 only stays 150 with a range such as 20 to 1000. The interval 0 means no snapping to
        // steps.
        knob->setRange (minimum, maximum, 0.0);
        ParamId::set (*knob, paramId);
        return knob;
    }

    // The stage is fetched from the processor at each call, so no pointer is kept from one step to
    // the next.
    IAudioProcessor& delay() { return *processor->getDelay(); }
    IAudioProcessor& reverb() { return *processor->getReverb(); }
};

// What getSwitchFootState gives for a bypassed stage, bit 28 alone; a stage that is switched on
// gives 0.
constexpr int BYPASSED = 1 << 28;
} // namespace

//==============================================================================
TEST_F (EditorRoutingTest, WhichChangesMarkThePresetEditedAndWhatTheyStore)
{
    auto& bar = *editor->bottomBar;
    // The presence case below reaches through this pointer, so the test stops here if the
    // cabinet's panel has not been made.
    ASSERT_NE (editor->cabinetPanel, nullptr);
    ASSERT_EQ (shownPreset(), "Country Clean");
    // Low cut is parameter 1 of the impulse-response knobs. No response panel is open while a
    // cabinet is chosen, so a loose knob stands in for the panel's.
    auto irKnob = looseKnob (KNOB_TYPE_IR_LOADER, 1, 20.0, 1000.0);

    // For each case act runs first, then the queued messages, then check. The lambdas capture by
    // reference, so a check reads its switch as the click left it and need not know the position
    // it started from.
    struct Case
    {
        const char* what;
        std::function<void()> act;
        // Whether the change belongs to the preset: true expects both the flag and the star, false
        // expects neither, though the value is stored in either case.
        bool marks;
        std::function<void()> check;
    };
    // The first four cases, the two gains and the noise gate's two controls, are kept in the state
    // without marking the preset. The other eight are part of the preset's sound and mark it.
    const Case cases[] = {
        { "input gain", [&] { bar.inputKnob->setValue (3.0, juce::sendNotificationSync); }, false,
          [&] { EXPECT_EQ (state().inputGain, 3.0f); } },
        { "output gain", [&] { bar.outputKnob->setValue (-6.0, juce::sendNotificationSync); }, false,
          [&] { EXPECT_EQ (state().outputGain, -6.0f); } },
        { "noise-gate threshold", [&] { bar.noiseGateKnob->setValue (0.3, juce::sendNotificationSync); }, false,
          [&] {
              // The value has to arrive twice: in the state, which is what gets saved, and in the
              // stage, which is what is heard.
              EXPECT_FLOAT_EQ (state().noiseGateReduction, 0.3f);
              EXPECT_FLOAT_EQ (processor->getNoiseGate().getParameter (0), 0.3f);
          } },
        { "noise-gate switch", [&] { click (*bar.noiseGateSwitch); }, false,
          [&] { EXPECT_EQ (state().noiseGateOn, bar.noiseGateSwitch->getToggleState()); } },
        { "amplifier knob", [&] { editor->ampPanel->knobs[0]->setValue (0.25, juce::sendNotificationSync); }, true,
          [&] {
              EXPECT_FLOAT_EQ (state().ampKnobValues[0], 0.25f);
              EXPECT_FLOAT_EQ (processor->getAmplifier()->getParameter (0), 0.25f);
          } },
        { "cabinet presence", [&] { editor->cabinetPanel->presenceKnob->setValue (4.5, juce::sendNotificationSync); },
          true,
          [&] {
              EXPECT_FLOAT_EQ (state().cabKnobValues[0], 4.5f);
              EXPECT_FLOAT_EQ (processor->getCabinet().getParameter (0), 4.5f);
          } },
        { "impulse-response low cut",
          [&] {
              // The value is set silently and the listener called by hand, so the editor handles
              // the change exactly once, as it would for a knob of its own.
              irKnob->setValue (150.0, juce::dontSendNotification);
              editor->sliderValueChanged (irKnob.get());
          },
          true,
          [&] {
              EXPECT_FLOAT_EQ (state().irLoaderKnobValues[1], 150.0f);
              EXPECT_FLOAT_EQ (processor->getIRLoader().getLowCutTarget(), 150.0f);
          } },
        { "delay feedback", [&] { bar.delayKnobs[1]->setValue (0.8, juce::sendNotificationSync); }, true,
          [&] {
              EXPECT_FLOAT_EQ (state().delayKnobValues[1], 0.8f);
              EXPECT_FLOAT_EQ (delay().getParameter (1), 0.8f);
          } },
        { "reverb mix", [&] { bar.reverbKnob->setValue (0.7, juce::sendNotificationSync); }, true,
          [&] {
              EXPECT_FLOAT_EQ (state().reverbMix, 0.7f);
              EXPECT_FLOAT_EQ (reverb().getParameter (0), 0.7f);
          } },
        { "delay power", [&] { click (*bar.delaySwitch); }, true,
          [&] {
              // The switch says "on" while the state says "bypassed", so the two are opposites:
              // toggled on gives delayBypass false and a foot-switch state of 0, toggled off gives
              // true and BYPASSED.
              const bool on = bar.delaySwitch->getToggleState();
              EXPECT_EQ (state().delayBypass, ! on);
              EXPECT_EQ (delay().getSwitchFootState(), on ? 0 : BYPASSED);
          } },
        { "reverb power", [&] { click (*bar.reverbSwitch); }, true,
          [&] {
              const bool on = bar.reverbSwitch->getToggleState();
              EXPECT_EQ (state().reverbBypass, ! on);
              EXPECT_EQ (reverb().getSwitchFootState(), on ? 0 : BYPASSED);
          } },
        { "pedal power", [&] { click (*editor->pedalPowerSwitch); }, true,
          [&] {
              const bool on = editor->pedalPowerSwitch->getToggleState();
              EXPECT_EQ (state().pedalBypass, ! on);
              EXPECT_EQ (processor->getPedal()->getSwitchFootState(), on ? 0 : BYPASSED);
          } },
    };

    for (const auto& c : cases)
    {
        // The cases share one editor and their changes pile up, so the mark is wiped before each;
        // otherwise one marking case would make the next appear to mark as well.
        startUnedited();
        c.act();
        // The star is put on the name by a posted command, not inside the control's callback, so
        // the queue has to run before the shown name is read.
        deliverMessages();
        EXPECT_EQ (state().presetEdited, c.marks) << c.what;
        EXPECT_EQ (shownPreset(), c.marks ? "Country Clean *" : "Country Clean") << c.what;
        c.check();
    }
}

TEST_F (EditorRoutingTest, TheEditedMarkIsAddedOnceToTheStoredName)
{
    // Twice: once.
    startUnedited();
    // The flag is set by hand because command 7 does not decide whether the preset is edited; it
    // only brings the shown name into line with the flag.
    state().presetEdited = true;
    // Both commands are queued before either is handled, as with two quick edits. The second then
    // meets a name that already ends in the star and must leave it alone, not make "Country Clean
    // * *".
    editor->postCommandMessage (7);
    editor->postCommandMessage (7);
    deliverMessages();
    EXPECT_EQ (shownPreset(), "Country Clean *");

    // A name differing only in letter case takes the stored name's.
    editor->topToolBar->presetDropdown.setName ("COUNTRY clean");
    // The comparison ignores letter case, and the star goes onto the stored spelling: "COUNTRY
    // clean" becomes "Country Clean *", not "COUNTRY clean *".
    editor->postCommandMessage (7);
    deliverMessages();
    EXPECT_EQ (shownPreset(), "Country Clean *");

    // Nothing without the edited flag, nor for a name that is not the stored one.
    for (const auto& [edited, shown] : { std::pair { false, "Country Clean" }, std::pair { true, "My New Name" } })
    {
        // Each pair breaks one of the two conditions and meets the other: first the right name
        // without the flag, then the flag with a name that is not the stored one. The name has to
        // stay as it was set in both.
        state().presetEdited = edited;
        editor->topToolBar->presetDropdown.setName (shown);
        editor->postCommandMessage (7);
        deliverMessages();
        EXPECT_EQ (shownPreset(), shown);
    }
}

TEST_F (EditorRoutingTest, PowerSwitchesMirrorEachOther)
{
    auto& panelPower = *editor->ampPanel->switches[0];
    // The test addresses the panel's switches by position, so the component id confirms that
    // position 0 really is the power switch before its click is judged.
    ASSERT_EQ (panelPower.getComponentID(), ID_BTN_AMP_POWER);
    ASSERT_TRUE (panelPower.getToggleState());
    ASSERT_TRUE (editor->ampPowerSwitch->getToggleState());

    // From the panel to the tile first, then back from the tile to the panel. The second click
    // also leaves the amplifier switched on for the steps that follow.
    click (panelPower);
    EXPECT_FALSE (editor->ampPowerSwitch->getToggleState());
    EXPECT_TRUE (state().ampBypass);
    EXPECT_EQ (processor->getAmplifier()->getSwitchFootState(), BYPASSED);

    click (*editor->ampPowerSwitch);
    EXPECT_TRUE (panelPower.getToggleState());
    EXPECT_FALSE (state().ampBypass);
    EXPECT_EQ (processor->getAmplifier()->getSwitchFootState(), 0);

    // The cabinet tile's switch with only the impulse-response panel there, and the other way round.
    editor->dropdownItemSelected (&editor->cabUnit->dropdown, ID_MENU_IR_LOADER);
    // Only one of the two cabinet-side panels exists at a time. The tile's switch must therefore
    // find whichever is there, and here that is the response's.
    ASSERT_EQ (editor->cabinetPanel, nullptr);
    ASSERT_NE (editor->irLoaderPanel, nullptr);
    click (*editor->cabPowerSwitch);
    EXPECT_FALSE (editor->irLoaderPanel->powerSwitch->getToggleState());
    EXPECT_TRUE (state().cabBypass);
    // The response loader reports its power through isEnabled, not through a foot-switch state
    // like the amplifier's.
    EXPECT_FALSE (processor->getIRLoader().isEnabled());
    click (*editor->irLoaderPanel->powerSwitch);
    EXPECT_TRUE (editor->cabPowerSwitch->getToggleState());
    EXPECT_FALSE (state().cabBypass);
    EXPECT_TRUE (processor->getIRLoader().isEnabled());

    // A panel with an "on" picture fades to follow its power switch, also when the tile's switch set it.
    editor->effectSelected (&item (901));
    // The reference is taken after the choice of amplifier 901, which puts a new panel in place.
    // panelPower above belonged to the earlier panel and must not be used from here on.
    auto& lit = *editor->ampPanel;
    // The timer's callback is called by hand until the panel stops its own timer, so the fade
    // reaches its end without waiting for real time. A finished fade with the power on stands at
    // 1.
    while (lit.isTimerRunning())
        lit.timerCallback();
    ASSERT_FLOAT_EQ (lit.powerFade, 1.0f);
    click (*editor->ampPowerSwitch);
    EXPECT_FALSE (lit.switches[0]->getToggleState());
    EXPECT_TRUE (lit.isTimerRunning());
    // One step is enough to show the direction: the fade has left 1 but need not have reached 0.
    lit.timerCallback();
    EXPECT_LT (lit.powerFade, 1.0f);
}

TEST_F (EditorRoutingTest, ChannelSwitchesSelectChannelsAndLightTheirIndicators)
{
    // A pair of channels on one switch: on selects channel 1, off channel 0.
    editor->effectSelected (&item (914));
    // On this panel position 0 is the power switch, 1 the channel switch, and 2 and 3 the
    // indicators of channels 0 and 1.
    auto& panel = *editor->ampPanel;
    auto& channelSwitch = *panel.switches[1];
    auto& indicator0 = *panel.switches[2];
    auto& indicator1 = *panel.switches[3];
    // The model itself is asked for its channel as well, so a change that reached only the state
    // and the lamps would be noticed.
    auto* model = dynamic_cast<MultiChannelProcessor*> (processor->getAmplifier()->getProcessor (0));
    ASSERT_NE (model, nullptr);
    // Checks that the five places agree. For channel 1 that is 1 in the state, 1 in the model, the
    // switch on, the first indicator off and the second on; for channel 0 the three lights are
    // reversed.
    const auto expectChannel = [&] (int channel) {
        EXPECT_EQ (state().ampChannel, channel);
        EXPECT_EQ (model->getCurrentIndex(), channel);
        EXPECT_EQ (channelSwitch.getToggleState(), channel == 1);
        EXPECT_EQ (indicator0.getToggleState(), channel == 0);
        EXPECT_EQ (indicator1.getToggleState(), channel == 1);
    };
    expectChannel (0); // a new amplifier starts on its first channel
    click (channelSwitch);
    expectChannel (1);
    click (channelSwitch);
    expectChannel (0);

    // A radio set: the member that comes on selects its channel; the one that goes off does nothing.
    editor->effectSelected (&item (901));
    // Here the channels have a switch each, at positions 2 and 3, and position 4 is the indicator
    // of channel 1.
    auto& lead = *editor->ampPanel;
    auto& first = *lead.switches[2];
    auto& second = *lead.switches[3];
    click (second);
    EXPECT_EQ (state().ampChannel, 1);
    EXPECT_FALSE (first.getToggleState());
    EXPECT_TRUE (lead.switches[4]->getToggleState()); // the indicator of channel 1

    startUnedited();
    // When one radio button comes on, its neighbour goes off and may report a click too. That
    // report is imitated here: the first switch, now off, is handed to the listener, which must
    // not select channel 0 or mark the preset.
    first.setToggleState (false, juce::dontSendNotification);
    editor->buttonClicked (&first);
    deliverMessages();
    EXPECT_EQ (state().ampChannel, 1);
    EXPECT_TRUE (second.getToggleState());
    EXPECT_FALSE (state().presetEdited);
}

TEST_F (EditorRoutingTest, ParameterSwitchesSetTheirValuesAndPassMinusOneWithoutAnIndex)
{
    editor->effectSelected (&item (901));
    auto& param = *editor->ampPanel->switches[1];
    ASSERT_EQ (param.switchType, SWITCH_TYPE_AMP_PARAM);
    // The toggle state is set before the listener is called because the listener chooses between
    // the switch's on and off values by looking at it. Here on stores 1 and off stores 0 under
    // parameter 5.
    param.setToggleState (true, juce::dontSendNotification);
    editor->buttonClicked (&param);
    EXPECT_EQ (state().ampKnobValues[5], 1.0f);
    param.setToggleState (false, juce::dontSendNotification);
    editor->buttonClicked (&param);
    EXPECT_EQ (state().ampKnobValues[5], 0.0f);

    // Switches made without a parameter index.
    BVSwitch ampSwitch ("Sw/on.png", "Sw/off.png");
    // No parameter index is given to this switch, so its value is stored under the key -1, beside
    // the real parameters and without replacing one of them.
    ampSwitch.switchType = SWITCH_TYPE_AMP_PARAM;
    ampSwitch.onValue = 0.75f;
    ampSwitch.setToggleState (true, juce::dontSendNotification);
    editor->buttonClicked (&ampSwitch);
    // The key is checked apart from its value, to show that an entry was made and that the value
    // below is not merely a default for a missing one.
    EXPECT_TRUE (state().ampKnobValues.contains (-1));
    EXPECT_EQ (state().ampKnobValues[-1], 0.75f);

    BVSwitch pedalSwitch ("Sw/on.png", "Sw/off.png");
    pedalSwitch.switchType = SWITCH_TYPE_PEDAL_PARAM;
    pedalSwitch.offValue = 0.25f;
    // A new button starts switched off, so it is the off value, 0.25, that is stored.
    editor->buttonClicked (&pedalSwitch);
    EXPECT_EQ (state().pedalKnobValues[-1], 0.25f);
}

TEST_F (EditorRoutingTest, KnobsWithoutAnIndexOrOfNoKindAndTheDelayBoxChangeNothing)
{
    startUnedited();
    const float input = state().inputGain, output = state().outputGain;
    // A gain knob whose index, 2, is neither the input's nor the output's. 9 lies inside its
    // range, so the unchanged gains cannot be explained by clamping.
    auto gain = looseKnob (KNOB_TYPE_GAIN, 2, -15.0, 15.0);
    gain->setValue (9.0, juce::dontSendNotification);
    editor->sliderValueChanged (gain.get());
    // The three remaining ways to be ignored: a knob type the editor has no branch for, a known
    // type with the index -1, and a plain slider that is not a BVKnob at all.
    auto unknownKind = looseKnob (12, 0, 0.0, 1.0);
    editor->sliderValueChanged (unknownKind.get());
    auto withoutIndex = looseKnob (KNOB_TYPE_CABINET, -1, 0.0, 1.0);
    editor->sliderValueChanged (withoutIndex.get());
    juce::Slider plain;
    editor->sliderValueChanged (&plain);

    const float delayType = delay().getParameter (0);
    // The box notifies at once, so a handler that passed the choice on would have changed the
    // delay's parameter 0 by the time it is compared below.
    editor->bottomBar->delayTypeBox.setSelectedId (2, juce::sendNotificationSync);

    // Run before the checks, so that a mark arriving late through the queue would still be caught.
    deliverMessages();
    EXPECT_EQ (state().inputGain, input);
    EXPECT_EQ (state().outputGain, output);
    EXPECT_EQ (delay().getParameter (0), delayType);
    EXPECT_FALSE (state().presetEdited);
    EXPECT_EQ (shownPreset(), "Country Clean");
}

TEST_F (EditorRoutingTest, ImpulseResponseLevelTarget)
{
    // The level is parameter 2. The range goes below -100 so that the value at which the gain
    // becomes zero can be set without being clamped.
    auto level = looseKnob (KNOB_TYPE_IR_LOADER, 2, -120.0, 10.0);
    for (const auto& [decibels, gain] : { std::pair { -100.0, 0.0f }, std::pair { 0.0, 1.0f },
                                          std::pair { 5.0, 1.7782794f }, std::pair { -99.9, 1.0116e-5f } })
    {
        level->setValue (decibels, juce::dontSendNotification);
        editor->sliderValueChanged (level.get());
        // The gain is 10 to the power of dB/20: 0 dB gives 1, and 5 dB gives 10^0.25, about 1.778.
        // At -100 dB it is exactly 0 rather than 0.00001, while -99.9 dB still gives about
        // 0.0000101. The tolerance of 0.000001 is small enough to tell these last two apart.
        EXPECT_NEAR (processor->getIRLoader().getLevelGain(), gain, 1e-6f) << decibels;
        // The state keeps the decibels as the knob shows them; only the stage holds the converted
        // gain.
        EXPECT_FLOAT_EQ (state().irLoaderKnobValues[2], (float) decibels);
    }
}

//==============================================================================
TEST_F (EditorRoutingTest, PresetStepsStopAtBothEnds)
{
    // The template's menu order: "Country Clean" (1) first, "UK Retro Bass" (33) last.
    auto* before = &state();
    // Only the index is changed, no preset is loaded. The step is worked out from this index, and
    // loading a preset puts another state object in place, so an unchanged address shows that
    // nothing was loaded.
    state().currentPresetIndex = 33;
    click (*editor->topToolBar->nextButton);
    EXPECT_EQ (&state(), before) << "nothing after the last preset";
    state().currentPresetIndex = 1;
    click (*editor->topToolBar->previousButton);
    EXPECT_EQ (&state(), before) << "nothing before the first";

    // From index 1 this moves to preset 2, and the step back below returns to 1. The names and the
    // amplifier are checked too, since a changed index alone would not prove a load.
    click (*editor->topToolBar->nextButton);
    EXPECT_EQ (state().currentPresetIndex, 2);
    EXPECT_EQ (state().ampEffectID, 908);
    EXPECT_EQ (shownPreset(), "Blackface Clean");
    EXPECT_EQ (editor->ampUnit->dropdown.getName(), "Blackface Test");

    click (*editor->topToolBar->previousButton);
    EXPECT_EQ (state().currentPresetIndex, 1);
    EXPECT_EQ (shownPreset(), "Country Clean");
}

TEST_F (EditorRoutingTest, APresetFromTheMenuRefreshesEveryControl)
{
    // The test starts from the opposite of what it expects: the cabinet side is in front and the
    // preset is marked edited. The refresh has to bring the amplifier's side back and clear the
    // mark.
    click (*editor->cabUnit); // the cabinet side showing
    ASSERT_TRUE (editor->cabinetPanel->isVisible());
    state().presetEdited = true;

    editor->dropdownItemSelected (&editor->topToolBar->presetDropdown, 2);
    deliverMessages();

    // Preset 2: amplifier 908 and cabinet 816, the values as stored.
    const auto& s = state();
    // The state is fetched again after the load, because the preset has replaced the object that
    // state() referred to before.
    EXPECT_EQ (s.currentPresetIndex, 2);
    EXPECT_FALSE (s.presetEdited);
    EXPECT_EQ (shownPreset(), "Blackface Clean");
    ASSERT_NE (editor->ampPanel, nullptr);
    EXPECT_TRUE (editor->ampPanel->isVisible());
    // The knob is compared with the state and not with a fixed number, since what matters here is
    // that the control follows whatever the preset stored.
    EXPECT_FLOAT_EQ ((float) editor->ampPanel->knobs[0]->getValue(), s.ampKnobValues[0]);
    EXPECT_TRUE (editor->ampUnit->getToggleState());
    EXPECT_FALSE (editor->cabinetPanel->isVisible());
    EXPECT_EQ (editor->cabUnit->dropdown.getName(), "Blackface Cab");
    EXPECT_FLOAT_EQ ((float) editor->bottomBar->reverbKnob->getValue(), s.reverbMix);

    // An id without a preset changes nothing, and says so.
    BoxRecorder boxes;
    // Taken again here, as the successful load above has already changed the address.
    auto* before = &state();
    editor->dropdownItemSelected (&editor->topToolBar->presetDropdown, 4242);
    deliverMessages();
    EXPECT_EQ (&state(), before);
    ASSERT_EQ (boxes.boxes.size(), 1u);
    EXPECT_EQ (boxes.boxes[0].message, "The preset cannot be read.");
}

// Rows edited by hand or damaged: one whose text is no document, one whose amplifier id is a cabinet's, the
// booster's, or one no model has. The buttons step over them to the presets beyond; chosen from the menu, each
// says that it cannot be read and changes nothing.
TEST_F (EditorRoutingTest, PresetsThatCannotBeReadAreSteppedOverAndToldOfFromTheMenu)
{
    auto& connection = PresetsManager::instance()->connection;
    // The row is overwritten directly in the database, past the manager's own way of saving. The
    // values are bound in the order of the two question marks, content before id. A failed ASSERT
    // leaves only this lambda, not the test.
    const auto store = [&] (int id, const juce::String& content) {
        ASSERT_EQ (connection.executeCommands ("UPDATE presets SET content = ? WHERE id = ?", { content, id }), "");
    };
    // Starts from the preset's own readable document and changes nothing but the amplifier's id,
    // so a refusal can only come from that id. It has to read the row before the row is damaged,
    // which holds because the whole table is built before the loop stores anything.
    const auto withAmplifier = [] (int id, int ampId) {
        auto document = juce::XmlDocument::parse (PresetsManager::instance()->getPresetContentByIndex (id));
        document->getChildByName ("AmpEffectID")->setAttribute ("Value", ampId);
        return PresetUtil::toText (*document);
    };
    // Menu order: 1 to 9 in "Clean", then 10 to 13 in "Crunch". The fixture catalogue shows 1 and 9.
    const struct
    {
        int id;
        juce::String content;
    } damaged[] = {
        { 2, "<Preset Version=\"1\"><AmpEffectID Value=\"905\"" }, // cut short
        { 3, withAmplifier (3, 810) },
        { 4, withAmplifier (4, 1002) },
        { 5, withAmplifier (5, 950) },
        { 6, "" },
        { 7, "not a preset" },
        { 8, "<Preset Version=\"1\"><AmpEffectID Value=\"-1\"/></Preset>" }, // the equaliser's id
    };
    for (const auto& row : damaged)
        store (row.id, row.content);

    BoxRecorder boxes;
    state().currentPresetIndex = 1;
    // Presets 2 to 8 are now unreadable, so one click passes seven rows and lands on 9; the click
    // back passes the same seven to reach 1.
    click (*editor->topToolBar->nextButton);
    EXPECT_EQ (state().currentPresetIndex, 9);
    EXPECT_EQ (shownPreset(), "Brit Clean");
    click (*editor->topToolBar->previousButton);
    EXPECT_EQ (state().currentPresetIndex, 1);
    EXPECT_EQ (shownPreset(), "Country Clean");
    // Stepping over a damaged row is silent. The message belongs to a deliberate choice from the
    // menu, tested below.
    EXPECT_TRUE (boxes.boxes.empty());

    // Nothing readable after the last of "Clean": the step does nothing.
    for (const int id : PresetsManager::instance()->getPresetIdsInMenuOrder())
        if (id >= 10)
            store (id, "not a preset");
    // Every preset from 10 on is unreadable now, so the search runs to the end of the menu without
    // a find and must leave preset 9 as it is, instead of stopping on a broken row.
    state().currentPresetIndex = 9;
    auto* before = &state();
    click (*editor->topToolBar->nextButton);
    EXPECT_EQ (&state(), before);
    EXPECT_TRUE (boxes.boxes.empty());

    for (const auto& row : damaged)
    {
        // Emptied for each row, so that the single box counted below is the one this row caused.
        boxes.boxes.clear();
        editor->dropdownItemSelected (&editor->topToolBar->presetDropdown, row.id);
        deliverMessages();
        EXPECT_EQ (&state(), before) << row.id;
        ASSERT_EQ (boxes.boxes.size(), 1u) << row.id;
        EXPECT_EQ (boxes.boxes[0].message, "The preset cannot be read.") << row.id;
        EXPECT_EQ (boxes.boxes[0].icon, juce::MessageBoxIconType::WarningIcon) << row.id;
    }
}

TEST_F (EditorRoutingTest, AProgramChangeFromMidiRefreshesEveryControl)
{
    // The slot is the program number and presetId is what it recalls: program 5 brings preset 2.
    // The mapping must be in place before the program change is sent.
    MIDIConfig::programChangeConfigs[5]->presetId = 2;
    sendProgramChange (5);
    // The controls are refreshed from the message queue, so they are read only after it has run.
    deliverMessages();

    EXPECT_EQ (state().currentPresetIndex, 2);
    EXPECT_EQ (shownPreset(), "Blackface Clean");
    EXPECT_EQ (editor->ampUnit->dropdown.getName(), "Blackface Test");
    EXPECT_FLOAT_EQ ((float) editor->ampPanel->knobs[0]->getValue(), state().ampKnobValues[0]);
}

// MIDI treats such a preset differently from the menu: ids 810 and 1002 are refused when chosen
// there, but a program change loads the row and puts the default amplifier, 901 here, in place of
// the one that cannot be made.
TEST_F (EditorRoutingTest, APresetWhoseAmplifierIsNoneRecallsTheDefaultAmplifierThatPlays)
{
    // Rows of a damaged or newer database: preset 1's sound with a cabinet's, the booster's or an unknown id as
    // its amplifier, each mapped to a program.
    auto* presets = PresetsManager::instance();
    const auto original = juce::XmlDocument::parse (presets->getPresetContentByIndex (1));
    ASSERT_NE (original, nullptr);
    // Each of the four ids gets its own program, 10 to 13, so no round can pass on the mapping
    // left by an earlier one.
    int program = 10;
    // 850 differs from a wholly unknown id: the catalogue has an entry for it, but no amplifier
    // model can be made from it.
    for (const int ampId : { 810, 1002, 999, 850 })
    {
        SCOPED_TRACE (ampId);
        // A copy for each round, so the original keeps its own amplifier and each stored row
        // differs from preset 1 in that id alone.
        auto document = std::make_unique<juce::XmlElement> (*original);
        ASSERT_NE (document->getChildByName ("AmpEffectID"), nullptr);
        document->getChildByName ("AmpEffectID")->setAttribute ("Value", ampId);
        int rowId = 0;
        ASSERT_EQ (PresetStatements::insertPreset (*presets, "Odd " + juce::String (ampId),
                                                   document->toString (juce::XmlElement::TextFormat().singleLine()),
                                                   "Odd", rowId),
                   "");
        // insertPreset has filled rowId with the new row's id. Mapping the program to it is what
        // lets the program change find the row.
        MIDIConfig::programChangeConfigs[program]->presetId = rowId;

        // The panel of another amplifier is showing, and the cabinet's made.
        ASSERT_EQ (editor->ampUnit->dropdown.getName(), "Tweed Test");
        auto* before = editor->ampPanel.get();
        // The number that was mapped just above is sent first and only then raised for the next
        // round.
        sendProgramChange (program++);
        deliverMessages();

        ASSERT_EQ (state().currentPresetIndex, rowId);
        // The state may still carry the odd id, so the model that plays is identified by its
        // class, compared with that of a newly made 901.
        EXPECT_EQ (typeid (*processor->getAmplifier()->getProcessor (0)), typeid (*createEffectInstance (901)));
        EXPECT_EQ (editor->ampUnit->dropdown.getName(), "Test Lead");
        ASSERT_NE (editor->ampPanel, nullptr);
        EXPECT_NE (editor->ampPanel.get(), before);
        EXPECT_EQ (editor->ampPanel->bkgdImageName, "Amp/lead.png");
        EXPECT_TRUE (editor->ampPanel->isVisible());
        ASSERT_NE (editor->cabinetPanel, nullptr);
        EXPECT_FALSE (editor->cabinetPanel->isVisible()) << "no panel over the amplifier's";
        EXPECT_EQ (editor->cabUnit->dropdown.getName(), "Open Back");
        EXPECT_EQ (shownPreset(), "Odd " + juce::String (ampId));

        // Back to preset 1, so the next round again begins with "Tweed Test" and its panel.
        // Without this the default amplifier would already be showing, and the check for a new
        // panel would prove nothing.
        editor->dropdownItemSelected (&editor->topToolBar->presetDropdown, 1);
        deliverMessages();
    }
}

//==============================================================================
TEST_F (EditorRoutingTest, ChoosingAnAmplifierSwapsThePairKeepsTheBypassAndShowsTheNewValues)
{
    click (*editor->ampPowerSwitch); // bypassed
    ASSERT_TRUE (state().ampBypass);
    // A channel other than 0, so that the return to the first channel after the swap can be seen.
    state().ampChannel = 2;
    // Kept only to compare addresses; the swap replaces this amplifier, so it must not be used
    // through this pointer afterwards.
    auto* previous = processor->getAmplifier();
    startUnedited();

    editor->effectSelected (&item (914));

    EXPECT_NE (processor->getAmplifier(), previous);
    // The audio must be running again once the swap is done; a processor left suspended would stay
    // silent.
    EXPECT_FALSE (processor->isSuspended());
    // The bypass belongs to the player's set-up and not to the model, so the new amplifier takes
    // it over while its channel and knob values start afresh.
    EXPECT_EQ (processor->getAmplifier()->getSwitchFootState(), BYPASSED);
    const auto& s = state();
    EXPECT_EQ (s.ampEffectID, 914);
    EXPECT_EQ (s.ampChannel, 0);
    // The model's defaults: 0 for the first parameter of this amplifier, 0.5 for the others.
    EXPECT_EQ (s.ampKnobValues[0], 0.0f);
    EXPECT_EQ (s.ampKnobValues[1], 0.5f);
    ASSERT_EQ (editor->ampPanel->knobs.size(), 2);
    EXPECT_DOUBLE_EQ (editor->ampPanel->knobs[0]->getValue(), 0.0);
    EXPECT_DOUBLE_EQ (editor->ampPanel->knobs[1]->getValue(), 0.5);
    EXPECT_FALSE (editor->ampPanel->switches[0]->getToggleState()) << "its power switch shows the bypass";

    EXPECT_EQ (editor->ampUnit->dropdown.getName(), "Two Channel");
    EXPECT_TRUE (editor->ampUnit->getToggleState());
    EXPECT_TRUE (editor->ampPanel->isVisible());
    EXPECT_FALSE (editor->cabinetPanel->isVisible());
    deliverMessages();
    EXPECT_EQ (shownPreset(), "Country Clean *");

    // Through the chooser's cell, as the user picks it.
    auto& cells = editor->sidePanel->ampSelectArea->cells;
    // The cell is found by its effect id and not by its place, so the order of the chooser's cells
    // does not matter here.
    for (auto* cell : cells)
        if (cell->effectItem->id == 908)
            click (*cell);
    EXPECT_EQ (state().ampEffectID, 908);
    EXPECT_EQ (editor->ampUnit->dropdown.getName(), "Blackface Test");
}

TEST_F (EditorRoutingTest, AnAmplifierOrPedalWithoutAModelChangesNothing)
{
    startUnedited();
    // The addresses are noted because a swap to an equal model would leave the ids and names
    // looking right.
    auto* amp = processor->getAmplifier();
    auto* panel = editor->ampPanel.get();
    auto* pedal = processor->getPedal();

    // Entry 850 is in the catalogue but has no model. The choice has to be turned down before the
    // stage, the panel or the state is touched, so that they keep describing the same amplifier.
    editor->effectSelected (&item (850));
    editor->dropdownItemSelected (&editor->pedalUnit->dropdown, 77);
    deliverMessages();

    EXPECT_EQ (processor->getAmplifier(), amp);
    EXPECT_EQ (editor->ampPanel.get(), panel);
    EXPECT_EQ (state().ampEffectID, 905);
    EXPECT_EQ (processor->getPedal(), pedal);
    EXPECT_EQ (state().pedalEffectID, 1002);
    EXPECT_EQ (editor->pedalUnit->dropdown.getName(), "Signal Enhancer");
    EXPECT_FALSE (state().presetEdited);
}

TEST_F (EditorRoutingTest, APedalFromItsMenu)
{
    editor->dropdownItemSelected (&editor->pedalUnit->dropdown, 29);
    // The ids in the menu are the effects' own ids, so 29 goes from the menu into the state
    // unchanged.
    EXPECT_EQ (state().pedalEffectID, 29);
    EXPECT_EQ (editor->pedalUnit->dropdown.getName(), "Golden Boost");
    EXPECT_NE (processor->getPedal(), nullptr);

    // A menu id of no catalogue entry does nothing, in any menu.
    editor->dropdownItemSelected (&editor->ampUnit->dropdown, 4711);
    editor->dropdownItemSelected (&editor->cabUnit->dropdown, 4711);
    EXPECT_EQ (state().ampEffectID, 905);
    EXPECT_EQ (state().cabEffectID, 810);
}

TEST_F (EditorRoutingTest, CabinetsAndTheImpulseResponseLoaderFromTheCabinetMenu)
{
    // "IR Loader" while the amplifier panel shows: only the response's panel is left showing.
    editor->dropdownItemSelected (&editor->cabUnit->dropdown, ID_MENU_IR_LOADER);
    // -1 in place of a cabinet's id means that the response loader is used.
    EXPECT_EQ (state().cabEffectID, -1);
    EXPECT_EQ (editor->cabinetPanel, nullptr);
    ASSERT_NE (editor->irLoaderPanel, nullptr);
    EXPECT_TRUE (editor->irLoaderPanel->isVisible());
    EXPECT_FALSE (editor->ampPanel->isVisible());
    EXPECT_EQ (editor->cabUnit->dropdown.getName(), "IR Loader");
    EXPECT_TRUE (editor->cabUnit->getToggleState());
    EXPECT_FALSE (editor->ampUnit->getToggleState());
    EXPECT_TRUE (editor->hasImpulseResponsePanel());

    // Again: the same panel, only shown.
    auto* panel = editor->irLoaderPanel.get();
    // Hidden by hand so that the second choice has something to do. The same address then shows
    // that the panel, with what it displays, was kept and not made again.
    editor->irLoaderPanel->setVisible (false);
    editor->dropdownItemSelected (&editor->cabUnit->dropdown, ID_MENU_IR_LOADER);
    EXPECT_EQ (editor->irLoaderPanel.get(), panel);
    EXPECT_TRUE (panel->isVisible());

    // A cabinet takes its place, its power switch showing the bypass.
    click (*editor->cabPowerSwitch);
    ASSERT_TRUE (state().cabBypass);
    // The amplifier's panel is brought back in front first, so that the check further down shows
    // the cabinet's choice hiding it.
    editor->ampPanel->setVisible (true);
    editor->dropdownItemSelected (&editor->cabUnit->dropdown, 801);
    EXPECT_EQ (state().cabEffectID, 801);
    EXPECT_EQ (editor->irLoaderPanel, nullptr);
    EXPECT_FALSE (editor->hasImpulseResponsePanel());
    ASSERT_NE (editor->cabinetPanel, nullptr);
    EXPECT_TRUE (editor->cabinetPanel->isVisible());
    EXPECT_FALSE (editor->ampPanel->isVisible());
    // The bypass was set while the response panel was there. The newly made cabinet panel has to
    // take its switch position from the state, as it has seen no click itself.
    EXPECT_FALSE (editor->cabinetPanel->powerSwitch->getToggleState());
    EXPECT_EQ (editor->cabUnit->dropdown.getName(), "Closed Back");
    deliverMessages();
    EXPECT_EQ (shownPreset(), "Country Clean *");
}

//==============================================================================
TEST_F (EditorRoutingTest, TilesShowTheirSideAndItsTab)
{
    auto& tabs = *editor->sidePanel;
    // The two tiles exclude each other, and a click moves three things together: the tiles' lit
    // states, the visible panel and the side panel's tab. The second half repeats this in the
    // other direction.
    click (*editor->cabUnit);
    EXPECT_TRUE (editor->cabUnit->getToggleState());
    EXPECT_FALSE (editor->ampUnit->getToggleState());
    EXPECT_FALSE (editor->ampPanel->isVisible());
    EXPECT_TRUE (editor->cabinetPanel->isVisible());
    EXPECT_EQ (tabs.getCurrentTabIndex(), EffectSelectSidePanel::CAB_TAB);

    click (*editor->ampUnit);
    EXPECT_TRUE (editor->ampUnit->getToggleState());
    EXPECT_FALSE (editor->cabUnit->getToggleState());
    EXPECT_TRUE (editor->ampPanel->isVisible());
    EXPECT_FALSE (editor->cabinetPanel->isVisible());
    EXPECT_EQ (tabs.getCurrentTabIndex(), EffectSelectSidePanel::AMP_TAB);
}

TEST_F (EditorRoutingTest, ThePedalTileOpensAFreshChooserForTheStateEachTime)
{
    editor->dropdownItemSelected (&editor->pedalUnit->dropdown, 29);
    state().pedalKnobValues.set (0, 0.8f);
    state().pedalBypass = false;

    // Two values, because the second opening is the one that matters: a chooser kept from the
    // first would still show 0.8 when the state says 0.3.
    for (const float value : { 0.8f, 0.3f })
    {
        state().pedalKnobValues.set (0, value);
        click (*editor->pedalUnit);
        EXPECT_FALSE (editor->pedalUnit->getToggleState()) << "the pedal tile never toggles";

        auto* callOut = childOfKind<juce::CallOutBox> (*editor);
        ASSERT_NE (callOut, nullptr);
        auto* chooser = childOfKind<PedalSelector> (*callOut);
        ASSERT_NE (chooser, nullptr);
        EXPECT_EQ (chooser->getWidth(), EditorLayout::PedalSelector::WIDTH);
        ASSERT_EQ (chooser->pedalPanel->knobs.size(), 1);
        EXPECT_FLOAT_EQ ((float) chooser->pedalPanel->knobs[0]->getValue(), value);
        EXPECT_TRUE (chooser->pedalPanel->isPowerOn());
        // The missing entry of its parameter switch was added with 0.
        EXPECT_TRUE (state().pedalKnobValues.contains (1));
        // It points at the pedal tile.
        EXPECT_LT (callOut->getY(), EditorLayout::Frame::PEDAL_UNIT.getBottom() + 40);

        // dismiss only posts a command, so the box is still a child of the editor until the queue
        // has run.
        callOut->dismiss();
        deliverMessages();
        EXPECT_EQ (childOfKind<juce::CallOutBox> (*editor), nullptr);
    }
}

TEST_F (EditorRoutingTest, AChooserStillOpenWhenTheEditorGoesIsLeftToItsCallOutsOwner)
{
    // As on a quit that did not dismiss it first: the window deletes its content with the editor.
    click (*editor->pedalUnit);
    // A SafePointer becomes null when its component is deleted. That lets the test tell a call-out
    // that was only dismissed from one that is gone, without touching freed memory.
    juce::Component::SafePointer<juce::CallOutBox> callOut (childOfKind<juce::CallOutBox> (*editor));
    ASSERT_NE (callOut, nullptr);
    auto* modal = juce::ModalComponentManager::getInstance();
    ASSERT_EQ (modal->getNumModalComponents(), 1);

    editor.reset();

    // Dismissed and out of the editor, not deleted: the framework's launcher owns it and deletes it, with the
    // chooser, when the modal state has ended.
    ASSERT_NE (callOut, nullptr);
    EXPECT_EQ (callOut->getParentComponent(), nullptr);
    EXPECT_FALSE (callOut->isVisible());
    EXPECT_EQ (modal->getNumModalComponents(), 0);
    // The deletion follows later through the message loop, so the loop is run until the
    // SafePointer turns null.
    EXPECT_TRUE (testloop::runUntil ([&] { return callOut == nullptr; }));
}

TEST_F (EditorRoutingTest, MidiAndInfoOpenTheirDialogsInTheOverlay)
{
    click (editor->topToolBar->midiButton);
    ASSERT_TRUE (editor->maskView.isVisible());
    auto* midi = childOfKind<MidiSettingsComponent> (editor->maskView);
    ASSERT_NE (midi, nullptr);
    EXPECT_EQ (midi->getBounds().getCentre(), juce::Point<int> (600, 310));
    // The first dialog is taken away before the second is opened, so the overlay found visible at
    // the end is there for the second.
    ASSERT_TRUE (MaskView::dismiss (*midi));

    click (editor->topToolBar->infoButton);
    auto* about = childOfKind<AppInfoComponent> (editor->maskView);
    ASSERT_NE (about, nullptr);
    // The centre is the same as the MIDI dialog's: 338 + 525/2 is 600 in whole pixels, and 160 +
    // 300/2 is 310.
    EXPECT_EQ (about->getBounds(), juce::Rectangle<int> (338, 160, 525, 300));
    EXPECT_TRUE (editor->maskView.isVisible());
}

// Nothing shows which control has the keyboard focus, and Return presses a focused button: no button of the editor
// takes the focus, the panels' and the chooser's included. In a dialog only its own default button does (and its
// text fields, which show the focus).
TEST_F (EditorRoutingTest, OnlyEachDialogsDefaultButtonTakesTheKeyboardFocus)
{
    using Buttons = std::vector<juce::Component*>;
    // Walks the tree from the root, a component before its children and the children in their own
    // order, so the lists compared below depend on that order too. Only buttons are collected, and
    // hidden ones count as well, since visibility is not looked at.
    const auto focusableButtons = [] (juce::Component& root) {
        Buttons found;
        // A std::function because the lambda has to call itself by name, which a plain auto lambda
        // cannot do.
        std::function<void (juce::Component&)> walk = [&] (juce::Component& c) {
            if (dynamic_cast<juce::Button*> (&c) != nullptr && c.getWantsKeyboardFocus())
                found.push_back (&c);
            for (auto* child : c.getChildren())
                walk (*child);
        };
        walk (root);
        return found;
    };

    // Every kind of panel made, the pedal chooser open, the side panel on both tabs.
    editor->effectSelected (&item (914));
    // The click also brings the cabinet tab to the front; the amplifier choice before it had the
    // other side showing.
    click (*editor->cabUnit);
    editor->dropdownItemSelected (&editor->cabUnit->dropdown, ID_MENU_IR_LOADER);
    editor->dropdownItemSelected (&editor->pedalUnit->dropdown, 29);
    click (*editor->pedalUnit);
    auto* callOut = childOfKind<juce::CallOutBox> (*editor);
    ASSERT_NE (callOut, nullptr);
    ASSERT_NE (editor->irLoaderPanel, nullptr);
    // The call-out is a child of the editor, so this one walk covers the open pedal chooser along
    // with the panels and bars.
    EXPECT_EQ (focusableButtons (*editor), Buttons {});
    callOut->dismiss();
    deliverMessages();

    // The MIDI settings' OK, and that of its learn overlay, its only button.
    click (editor->topToolBar->midiButton);
    auto* midi = childOfKind<MidiSettingsComponent> (editor->maskView);
    ASSERT_NE (midi, nullptr);
    EXPECT_EQ (focusableButtons (*midi), (Buttons { &midi->okButton, &midi->learnOverlay.cancelButton }));
    ASSERT_TRUE (MaskView::dismiss (*midi));

    click (editor->topToolBar->saveAsButton);
    auto* saveAs = childOfKind<PresetSavingWindow> (*editor);
    ASSERT_NE (saveAs, nullptr);
    EXPECT_EQ (focusableButtons (*saveAs), Buttons { &saveAs->dialogBox.okButton });
    // The walk skips text fields because they are not buttons, so the name field is asked
    // separately.
    EXPECT_TRUE (saveAs->dialogBox.nameEditor.getWantsKeyboardFocus());
    // Deleting a component also takes it out of its parent, so the editor keeps no pointer to the
    // window.
    delete saveAs;
}

TEST_F (EditorRoutingTest, SaveAsAndSaveWithoutAPresetRowOpenTheSaveAsWindow)
{
    click (editor->topToolBar->saveAsButton);
    auto* window = childOfKind<PresetSavingWindow> (*editor);
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getBounds(), editor->getLocalBounds());
    delete window;

    // Neither 0 nor 4242 is the id of a stored preset, so Save has no row to write to and asks for
    // a name instead.
    for (const int presetId : { 0, 4242 })
    {
        state().currentPresetIndex = presetId;
        click (editor->topToolBar->saveButton);
        window = childOfKind<PresetSavingWindow> (*editor);
        EXPECT_NE (window, nullptr) << presetId;
        // The window has to go before the next round, or that round would find this one and pass
        // without a new one. If none was opened the pointer is null, and deleting null does
        // nothing.
        delete window;
    }
}

//==============================================================================
TEST_F (EditorRoutingTest, CommandsRefreshTheBottomBarAndTheResponsesThumbnail)
{
    // 4: the output gain that MIDI set.
    state().outputGain = -12.0f;
    editor->postCommandMessage (4);
    // 5 without a response panel: nothing.
    editor->postCommandMessage (5);
    // Both commands are delivered here. With no response panel made, command 5 has to come and go
    // without effect.
    deliverMessages();
    EXPECT_DOUBLE_EQ (editor->bottomBar->outputKnob->getValue(), -12.0);

    // 5 with one: the stage's response and the name the processor was told.
    editor->dropdownItemSelected (&editor->cabUnit->dropdown, ID_MENU_IR_LOADER);
    juce::AudioBuffer<float> response (2, 300);
    // A decaying response, the same on both channels: 1 at the first sample, about 0.37 at sample
    // 50 and about 0.0025 at the last.
    for (int i = 0; i < 300; ++i)
        for (int channel = 0; channel < 2; ++channel)
            response.setSample (channel, i, std::exp (-(float) i / 50.0f));
    auto& loader = processor->getIRLoader();
    // Processing is held while the loader's buffer is exchanged, so that the audio callback does
    // not run on it halfway, and is let go straight afterwards.
    processor->suspendProcessing (true);
    loader.loadAudioSampleBuffer (&response, 96000.0f, 32);
    processor->suspendProcessing (false);
    // The loader has the samples but not the file's name; this call gives the processor both, and
    // the panel then learns of them through the message queue.
    processor->irDataLoaded (loader.getLoadedBuffer(), "Room.wav", 96000.0f, 32);
    deliverMessages();
    EXPECT_EQ (editor->irLoaderPanel->wavInfo.nameLabel.getText(), "Room.wav");
    EXPECT_EQ (editor->irLoaderPanel->wavInfo.formatLabel.getText(), "96000Hz, 32bit");
    // As many samples as the response has, so the thumbnail has taken in the whole of it.
    EXPECT_EQ (editor->irLoaderPanel->wavInfo.thumbnail->getNumSamplesFinished(), 300);
}

TEST_F (EditorRoutingTest, OnlyAnAvailableUpdateAsksOnceAndOpensOnlyAnHttpsAddress)
{
    BoxRecorder boxes;
    std::vector<juce::String> opened;
    // Takes the place of the real browser call: the address is noted, nothing is opened, and true
    // reports success.
    editor->openInBrowser = [&] (const juce::String& address) {
        opened.push_back (address);
        return true;
    };
    EXPECT_EQ (editor->websiteAddress, URL_WEBSITE); // the build's web site unless a test names one
    // Without a web site there is no address to fall back on, which is what lets the last reply
    // below lead to no question at all.
    editor->websiteAddress = {};
    auto reply = [] (const char* address) {
        // The var made from it below takes shared ownership of the object, so nothing here has to
        // delete it.
        auto* data = new juce::DynamicObject();
        data->setProperty ("download_url", address);
        return juce::var (data);
    };

    // Each of these comes with a good address, so it is the result code alone that keeps the
    // question from being asked; only 4099 asks.
    for (const int result : { 4096, 4097, 4098 })
        editor->checkUpdateFinishedWithResult (result, reply ("https://example.com/new"));
    deliverMessages();
    EXPECT_TRUE (boxes.boxes.empty());

    editor->checkUpdateFinishedWithResult (4099, reply ("https://example.com/new"));
    deliverMessages();
    ASSERT_EQ (boxes.boxes.size(), 1u);
    EXPECT_EQ (boxes.boxes[0].title, "Update Available");
    EXPECT_EQ (boxes.boxes[0].message, "New updates available. Download now?");
    EXPECT_TRUE (boxes.boxes[0].okCancel);
    EXPECT_EQ (opened, std::vector<juce::String> { "https://example.com/new" });

    // Cancel opens nothing; an address that is not plain https, with no web site configured, asks nothing.
    boxes.answer = false;
    editor->checkUpdateFinishedWithResult (4099, reply ("https://example.com/newer"));
    deliverMessages();
    editor->checkUpdateFinishedWithResult (4099, reply ("file:///etc/passwd"));
    deliverMessages();
    // The recorder is not emptied in between: one box from the accepted question, one from the
    // cancelled, none from the file address. The single opened address is still the first.
    EXPECT_EQ (boxes.boxes.size(), 2u);
    EXPECT_EQ (opened.size(), 1u);
}

TEST_F (EditorRoutingTest, WithoutAnHttpsDownloadAddressTheQuestionSendsTheUserToTheWebSite)
{
    BoxRecorder boxes;
    std::vector<juce::String> opened;
    editor->openInBrowser = [&] (const juce::String& address) {
        opened.push_back (address);
        return true;
    };
    editor->websiteAddress = "https://tonzik.example/";

    const auto reply = [] (const juce::var& address) {
        auto* data = new juce::DynamicObject();
        // A void value leaves the member out altogether, so "no address" and "an empty address"
        // are two different replies.
        if (! address.isVoid())
            data->setProperty ("download_url", address);
        return juce::var (data);
    };
    const struct
    {
        const char* what;
        juce::var data;
    } replies[] = {
        { "a file address", reply ("file:///etc/passwd") },
        { "plain http", reply ("http://example.com/new") },
        { "an https address with a space", reply ("https://example.com/a b") },
        { "an empty address", reply ("") },
        { "no address", reply ({}) },
        { "data without members", juce::var (true) },
    };
    for (const auto& r : replies)
    {
        // Both records start empty for each reply, so exactly one question and one opened address
        // belong to it.
        boxes.boxes.clear();
        opened.clear();
        editor->checkUpdateFinishedWithResult (4099, r.data);
        deliverMessages();
        ASSERT_EQ (boxes.boxes.size(), 1u) << r.what;
        EXPECT_EQ (boxes.boxes[0].message, "New updates available. Download now?") << r.what;
        EXPECT_EQ (opened, std::vector<juce::String> { "https://tonzik.example/" }) << r.what;
    }

    // Cancel sends the user nowhere; a web site that is not https itself is never handed to the browser, and
    // with nowhere to go nothing is asked.
    boxes.boxes.clear();
    opened.clear();
    boxes.answer = false;
    editor->checkUpdateFinishedWithResult (4099, reply ("file:///etc/passwd"));
    deliverMessages();
    // The question was still asked, since the web site is a usable address at this point; it was
    // the Cancel that kept the browser closed.
    EXPECT_EQ (boxes.boxes.size(), 1u);
    boxes.answer = true;
    editor->websiteAddress = "http://tonzik.example/";
    editor->checkUpdateFinishedWithResult (4099, reply ("file:///etc/passwd"));
    deliverMessages();
    // Still the one box from the cancelled question. The answer is back to OK here, so an address
    // that had slipped through would have shown up in the opened list.
    EXPECT_EQ (boxes.boxes.size(), 1u);
    EXPECT_TRUE (opened.empty());
}

//==============================================================================
namespace
{
// No audio device has been opened (a first start on a machine without one, or a device that fails to open): the
// processor was never prepared, so it has no amplifier and no pedal stage yet.
class EditorWithoutDeviceTest : public EditorOnProcessorTest
{
protected:
    void SetUp() override
    {
        EditorOnProcessorTest::SetUp();
        // The pedal is written to the state before the editor is opened, so that the editor builds
        // its controls for pedal 29 from the start.
        state().pedalEffectID = 29;
        state().pedalBypass = false;
        openActiveEditor();
        deliverMessages();
    }

    void TearDown() override
    {
        // Messages still queued are handled while the processor exists, before the base class
        // takes it down.
        deliverMessages();
        EditorOnProcessorTest::TearDown();
    }
};
} // namespace

TEST_F (EditorWithoutDeviceTest, EveryAmplifierAndPedalEditIsKeptInTheStateThatIsSaved)
{
    // With no stage to hold a value, the state is the only place an edit can go. These two checks
    // make sure the test is really in that situation.
    ASSERT_EQ (processor->getAmplifier(), nullptr);
    ASSERT_EQ (processor->getPedal(), nullptr);
    // These references are held for the whole test, which works because none of the cases chooses
    // another amplifier and so replaces the panel.
    auto& panel = *editor->ampPanel;
    auto& paramSwitch = *panel.switches[1]; // parameter 5, "OnValue" 1
    auto& secondChannel = *panel.switches[3];

    // The pedal chooser's panel, the chooser opened when it is not open: away from the foreground the framework
    // closes a call-out within a fraction of a second, which a loaded machine lets pass between two steps.
    const auto openPedalPanel = [this]() -> PedalComponent* {
        // The first pass returns a chooser that is already open, without clicking. If there is
        // none it clicks the tile, and the second pass looks for the one just opened.
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            for (auto* child : editor->getChildren())
                if (auto* callOut = dynamic_cast<juce::CallOutBox*> (child))
                    if (auto* chooser = dynamic_cast<PedalSelector*> (callOut->getChildComponent (0)))
                        return chooser->pedalPanel.get();
            click (*editor->pedalUnit);
        }
        ADD_FAILURE() << "the pedal chooser did not open";
        return nullptr;
    };
    auto* pedalPanel = openPedalPanel();
    ASSERT_NE (pedalPanel, nullptr);
    // The panel's shape is checked once here, because the cases below index its knob 0 and its
    // switch 2 directly.
    ASSERT_EQ (pedalPanel->knobs.size(), 1);
    ASSERT_EQ (pedalPanel->switches[2]->switchType, SWITCH_TYPE_PEDAL_PARAM);
    // Filled in by the case's act and read by its check, since the chooser may have closed by then
    // and its switch can no longer be asked.
    bool pedalSwitchWasOn = false;

    struct Case
    {
        const char* what;
        std::function<void()> act;
        std::function<void()> check;
    };
    // The order matters for the end: the tile's switch undoes the bypass set by the panel's, and
    // the knob values 0.25 and 0.6 and channel 1 are left standing for the restored processor to
    // show.
    const Case cases[] = {
        { "amplifier knob", [&] { panel.knobs[0]->setValue (0.25, juce::sendNotificationSync); },
          [&] { EXPECT_FLOAT_EQ (state().ampKnobValues[0], 0.25f); } },
        { "amplifier parameter switch", [&] { click (paramSwitch); },
          [&] { EXPECT_EQ (state().ampKnobValues[5], paramSwitch.getToggleState() ? 1.0f : 0.0f); } },
        { "amplifier channel", [&] { click (secondChannel); }, [&] { EXPECT_EQ (state().ampChannel, 1); } },
        { "panel's power switch", [&] { click (*panel.switches[0]); },
          [&] {
              EXPECT_TRUE (state().ampBypass);
              EXPECT_FALSE (editor->ampPowerSwitch->getToggleState());
          } },
        { "tile's power switch", [&] { click (*editor->ampPowerSwitch); },
          [&] {
              EXPECT_FALSE (state().ampBypass);
              EXPECT_TRUE (panel.switches[0]->getToggleState());
          } },
        { "pedal knob", [&] { openPedalPanel()->knobs[0]->setValue (0.6, juce::sendNotificationSync); },
          [&] { EXPECT_FLOAT_EQ (state().pedalKnobValues[0], 0.6f); } },
        { "pedal parameter switch",
          [&] {
              // The starting position is noted before the change, and the expected value follows
              // from it: a switch that was on now stores 0, one that was off stores 1.
              auto& pedalSwitch = *openPedalPanel()->switches[2];
              pedalSwitchWasOn = pedalSwitch.getToggleState();
              // At once: a click message could find the call-out closed.
              pedalSwitch.setToggleState (! pedalSwitchWasOn, juce::sendNotificationSync);
          },
          [&] { EXPECT_EQ (state().pedalKnobValues[1], pedalSwitchWasOn ? 0.0f : 1.0f); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Flag and name are both reset before each edit, so the mark has to come from that edit.
        // "Default" is the stored name here, as no preset has been applied.
        state().presetEdited = false;
        editor->topToolBar->presetDropdown.setName ("Default");
        c.act();
        deliverMessages();
        c.check();
        EXPECT_TRUE (state().presetEdited);
        EXPECT_EQ (editor->topToolBar->presetDropdown.getName(), juce::String ("Default *"));
    }
    for (auto* child : editor->getChildren())
        if (auto* callOut = dynamic_cast<juce::CallOutBox*> (child))
            callOut->dismiss();
    // The dismissals above are only posted, which keeps the list of children unchanged while it is
    // being walked; they take effect here.
    deliverMessages();

    // The state is what the program saves; a processor that restores it plays it.
    juce::MemoryBlock saved;
    processor->getStateInformation (saved);
    // A second, untouched processor, so that the values read from it can only have come through
    // the saved data.
    BrivonAmpPluginAudioProcessor restored;
    restored.setStateInformation (saved.getData(), (int) saved.getSize());
    // Restoring a state makes the amplifier even though this processor was never prepared either.
    // Its stages can then be asked for the values that the first one could only keep in its state.
    ASSERT_NE (restored.getAmplifier(), nullptr);
    EXPECT_FLOAT_EQ (restored.getAmplifier()->getParameter (0), 0.25f);
    EXPECT_EQ (restored.getCurrentState().ampChannel, 1);
    EXPECT_FLOAT_EQ (restored.getPedal()->getParameter (0), 0.6f);
}
