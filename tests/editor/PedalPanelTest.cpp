// The pedal panel built from its catalogue element, its power switch lighting the indicators, and the pedal
// chooser: its panel's place, its controls loaded from the sound state, and a change of pedal inside it.

#include "PanelTestSupport.h"

#include "core/state/PluginState.h"
#include "editor/ComponentIds.h"
#include "editor/controls/ParamId.h"
#include "editor/panels/PedalComponent.h"
#include "editor/panels/PedalSelector.h"

#include <algorithm>

namespace
{
const char* const fixtureCatalogue = R"(<TonzikAmp><Effects>
  <Group Name="Booster">
    <Booster Name="Green Drive" ID="3" Bkgd="Booster/green.png" SizeW="200" SizeH="300">
      <Parameters>
        <Knob ID="0" Min="0" Max="1" PosX="20" PosY="30" SizeW="50" SizeH="50"/>
        <Knob ID="1" Min="0.25" Max="1" PosX="80" PosY="30" SizeW="50" SizeH="50"/>
        <Knob ID="2" Min="0" Max="1" PosX="140" PosY="30" SizeW="50" SizeH="50"/>
        <Switch SubType="Power" InitState="Off" PosX="80" PosY="200" SizeW="40" SizeH="40"/>
        <Switch SubType="PowerIndicator" PosX="90" PosY="150" SizeW="10" SizeH="10"/>
        <Switch SubType="powerindicator" InitState="Off"/>
        <Switch SubType="Param" ID="3" OnValue="1" OffValue="0"/>
        <Switch SubType="PARAM" ID="4" OnValue="1" OffValue="0" InitState="Off"/>
        <Switch SubType="Param" ID="5" OnValue="0" OffValue="1"/>
        <Switch SubType="Param" OnValue="1" OffValue="0"/>
        <RadioGroup ID="5"><Switch SubType="Channel"/><Switch SubType="Channel"/></RadioGroup>
        <Switch SubType="Channel" InitState="off"/>
      </Parameters>
    </Booster>
    <Booster Name="Boost" ID="29" SizeW="200" SizeH="300">
      <Parameters><Knob ID="0" Min="0" Max="1"/><Switch SubType="Power"/><Switch SubType="PowerIndicator"/></Parameters>
    </Booster>
    <Booster Name="Enhancer" ID="1002" SizeW="181" SizeH="251"/>
  </Group>
</Effects></TonzikAmp>)";

class PedalPanelTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        ASSERT_TRUE (EffectsManager::getCatalogueFile().replaceWithText (fixtureCatalogue));
    }

    static juce::XmlElement* pedalElement (int id) { return EffectsManager::getInstance()->getElementByEffectID (id); }

    RecordingEditor editor;
};

TEST_F (PedalPanelTest, PanelFromItsElement)
{
    PedalComponent pedal (pedalElement (3), &editor, &editor);
    EXPECT_EQ (pedal.getBounds(), juce::Rectangle<int> (0, 0, 200, 300));
    EXPECT_EQ (pedal.bkgdImageName, "Booster/green.png");
    EXPECT_EQ (pedal.effectId, 3);

    ASSERT_EQ (pedal.knobs.size(), 3);
    for (auto* knob : pedal.knobs)
    {
        EXPECT_EQ (knob->knobType, KNOB_TYPE_PEDAL);
        EXPECT_EQ (knob->getParentComponent(), &pedal);
        EXPECT_TRUE (knob->popupEnabled);
        EXPECT_EQ (knob->popupParent, &pedal);
    }
    EXPECT_EQ (pedal.knobs[1]->getBounds(), juce::Rectangle<int> (80, 30, 50, 50));

    // A radio group builds nothing in a pedal, and a channel switch is a switch of no kind.
    struct Case
    {
        int kind;
        bool power;
        bool startsOn;
        bool clickToggles;
        int paramId;
    };
    const Case cases[] = {
        { SWITCH_TYPE_POWER, true, false, true, 0 },
        { SWITCH_TYPE_POWER_INDICATOR, false, true, false, 0 },
        { SWITCH_TYPE_POWER_INDICATOR, false, false, false, 0 },
        { SWITCH_TYPE_PEDAL_PARAM, false, true, true, 3 },
        { SWITCH_TYPE_PEDAL_PARAM, false, false, true, 4 },
        { SWITCH_TYPE_PEDAL_PARAM, false, true, true, 5 },
        { SWITCH_TYPE_PEDAL_PARAM, false, true, true, 0 },
        { SWITCH_TYPE_NONE, false, false, true, 0 },
    };
    ASSERT_EQ (pedal.switches.size(), (int) std::size (cases));
    for (int i = 0; i < pedal.switches.size(); ++i)
    {
        const auto& sw = *pedal.switches[i];
        EXPECT_EQ (sw.switchType, cases[i].kind) << i;
        EXPECT_EQ (sw.getComponentID(), cases[i].power ? ID_BTN_STOMP_POWER : juce::String()) << i;
        EXPECT_EQ (sw.getToggleState(), cases[i].startsOn) << i;
        EXPECT_EQ (sw.getClickingTogglesState(), cases[i].clickToggles) << i;
        EXPECT_EQ (ParamId::get (sw), cases[i].paramId) << i;
        EXPECT_EQ (sw.getRadioGroupId(), 0) << i;
        EXPECT_EQ (sw.getParentComponent(), &pedal) << i;
    }

    // Every knob and every switch reports to the editor.
    pedal.knobs[0]->setValue (0.1, juce::dontSendNotification);
    doubleClickOn (*pedal.knobs[0]);
    ASSERT_EQ (editor.knobChanges.size(), 1u);
    EXPECT_EQ (editor.knobChanges[0].value, 0.5);
    for (auto* sw : pedal.switches)
        clickOn (*sw);
    ASSERT_EQ (editor.clicks.size(), (size_t) pedal.switches.size());
    EXPECT_TRUE (std::equal (editor.clicks.begin(), editor.clicks.end(), pedal.switches.begin()));

    // No element, or one without "Parameters": an empty panel.
    PedalComponent none (nullptr, &editor, &editor);
    EXPECT_EQ (none.getBounds(), juce::Rectangle<int>());
    EXPECT_EQ (none.getNumChildComponents(), 0);
    PedalComponent bare (pedalElement (1002), &editor, &editor);
    EXPECT_EQ (bare.getBounds(), juce::Rectangle<int> (0, 0, 181, 251));
    EXPECT_EQ (bare.getNumChildComponents(), 0);
}

TEST_F (PedalPanelTest, PowerSwitchLightsTheIndicators)
{
    PedalComponent pedal (pedalElement (3), &editor, &editor);
    auto& power = *pedal.switches[0];
    auto& lit = *pedal.switches[1];
    auto& dark = *pedal.switches[2];
    auto& param = *pedal.switches[3];
    EXPECT_FALSE (pedal.isPowerOn());

    clickOn (power);
    EXPECT_TRUE (pedal.isPowerOn());
    EXPECT_TRUE (lit.getToggleState());
    EXPECT_TRUE (dark.getToggleState());
    EXPECT_TRUE (param.getToggleState()); // not an indicator
    // One click reached the editor: the power switch's; the indicators followed silently.
    EXPECT_EQ (editor.clicks, (std::vector<juce::Button*> { &power }));

    clickOn (power);
    EXPECT_FALSE (lit.getToggleState());
    EXPECT_FALSE (dark.getToggleState());
    EXPECT_TRUE (param.getToggleState());

    // Clicking an indicator changes nothing.
    clickOn (lit);
    EXPECT_FALSE (lit.getToggleState());
    EXPECT_FALSE (pedal.isPowerOn());

    pedal.setPowerSwitches (true);
    EXPECT_TRUE (power.getToggleState());
    EXPECT_TRUE (lit.getToggleState());
    EXPECT_TRUE (dark.getToggleState());
    EXPECT_EQ (editor.clicks.size(), 3u);

    // Without a power switch there is no power to read.
    PedalComponent none (nullptr, &editor, &editor);
    EXPECT_FALSE (none.isPowerOn());
}

TEST_F (PedalPanelTest, SelectorLaysOutTheCurrentPedal)
{
    PluginState state;
    state.pedalEffectID = 3;
    PedalSelector selector (&state, &editor, &editor, &editor);

    EXPECT_EQ (selector.getBounds(), juce::Rectangle<int> (0, 0, 300, 365));
    ASSERT_NE (selector.pedalPanel, nullptr);
    EXPECT_EQ (selector.pedalPanel->getBounds(), juce::Rectangle<int> (50, 32, 200, 300));
    EXPECT_EQ (selector.pedalPanel->getParentComponent(), &selector);
    EXPECT_TRUE (selector.pedalPanel->isVisible());

    // The booster box is never shown: one item per booster in list order, the current one selected.
    auto& combo = selector.pedalCombo;
    EXPECT_EQ (combo.getParentComponent(), nullptr);
    EXPECT_EQ (combo.getComponentID(), ID_COMBO_PEDAL);
    ASSERT_EQ (combo.getNumItems(), 3);
    const std::pair<int, const char*> items[] = { { 29, "Boost" }, { 1002, "Enhancer" }, { 3, "Green Drive" } };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (combo.getItemId (i), items[i].first);
        EXPECT_EQ (combo.getItemText (i), items[i].second);
    }
    EXPECT_EQ (combo.getSelectedId(), 3);
    EXPECT_TRUE (editor.comboChanges.empty());
}

TEST_F (PedalPanelTest, SelectorControlsFromTheState)
{
    for (const bool bypassed : { true, false })
    {
        PluginState state;
        state.pedalEffectID = 3;
        state.pedalBypass = bypassed;
        state.pedalKnobValues.clear();
        state.pedalKnobValues.set (0, 0.7f);
        state.pedalKnobValues.set (2, 1.5f);
        state.pedalKnobValues.set (3, 1.0f);
        state.pedalKnobValues.set (4, 0.5f);

        PedalSelector selector (&state, &editor, &editor, &editor);
        auto& pedal = *selector.pedalPanel;
        SCOPED_TRACE (bypassed ? "bypassed" : "on");

        EXPECT_FLOAT_EQ ((float) pedal.knobs[0]->getValue(), 0.7f);
        EXPECT_EQ (pedal.knobs[1]->getValue(), 0.25); // missing: 0, the nearest value of its range
        EXPECT_EQ (pedal.knobs[2]->getValue(), 1.0);  // beyond the range: its end

        // Parameter switches: on exactly when the stored value is their on value; a missing entry reads 0.
        EXPECT_TRUE (pedal.switches[3]->getToggleState());  // 1 stored, on value 1
        EXPECT_FALSE (pedal.switches[4]->getToggleState()); // 0.5 stored
        EXPECT_TRUE (pedal.switches[5]->getToggleState());  // missing, on value 0
        EXPECT_FALSE (pedal.switches[6]->getToggleState()); // "ID" missing reads 0, and index 0 holds 0.7

        // Power and indicators from the bypass flag, whatever their start state.
        for (int i : { 0, 1, 2 })
            EXPECT_EQ (pedal.switches[i]->getToggleState(), ! bypassed) << i;
        EXPECT_FALSE (pedal.switches[7]->getToggleState()); // a switch of no kind keeps its own

        // The missing entries were added with 0.
        EXPECT_EQ (state.pedalKnobValues.size(), 6);
        EXPECT_TRUE (state.pedalKnobValues.contains (1));
        EXPECT_EQ (state.pedalKnobValues[1], 0.0f);
        EXPECT_EQ (state.pedalKnobValues[5], 0.0f);
        EXPECT_TRUE (editor.knobChanges.empty());
        EXPECT_TRUE (editor.clicks.empty());
    }
}

TEST_F (PedalPanelTest, AnotherPedalChosenInTheSelector)
{
    PluginState state;
    state.pedalEffectID = 3;
    state.pedalBypass = false;
    state.pedalKnobValues.set (0, 0.9f);
    PedalSelector selector (&state, &editor, &editor, &editor);
    ASSERT_TRUE (selector.pedalPanel->isPowerOn());

    // Both the selector and the editor hear of the change; the new panel sits 20 px lower, powered as the old
    // one was, its controls as built.
    selector.pedalCombo.setSelectedId (29, juce::sendNotificationSync);
    EXPECT_EQ (editor.comboChanges, (std::vector<juce::ComboBox*> { &selector.pedalCombo }));
    auto* boost = selector.pedalPanel.get();
    ASSERT_NE (boost, nullptr);
    EXPECT_EQ (boost->effectId, 29);
    EXPECT_EQ (boost->getBounds(), juce::Rectangle<int> (50, 52, 200, 300));
    EXPECT_EQ (boost->getParentComponent(), &selector);
    EXPECT_TRUE (boost->isVisible());
    EXPECT_EQ (selector.getNumChildComponents(), 1);
    EXPECT_TRUE (boost->switches[0]->getToggleState());
    EXPECT_TRUE (boost->switches[1]->getToggleState());
    EXPECT_EQ (boost->knobs[0]->getValue(), 0.5);

    // From a panel switched off, and to a pedal without a power switch or without an element.
    boost->switches[0]->setToggleState (false, juce::dontSendNotification);
    selector.pedalCombo.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_FALSE (selector.pedalPanel->isPowerOn());
    EXPECT_FALSE (selector.pedalPanel->switches[1]->getToggleState());
    EXPECT_EQ (selector.pedalPanel->getPosition(), juce::Point<int> (50, 52));

    selector.pedalCombo.setSelectedId (1002, juce::sendNotificationSync);
    EXPECT_EQ (selector.pedalPanel->getBounds(), juce::Rectangle<int> (60, 77, 181, 251));

    selector.pedalCombo.addItem ("Gone", 77);
    selector.pedalCombo.setSelectedId (77, juce::sendNotificationSync);
    EXPECT_EQ (selector.pedalPanel->getBounds(), juce::Rectangle<int> (150, 202, 0, 0));

    // Another box is not the selector's.
    juce::ComboBox other;
    other.addItem ("x", 3);
    other.setSelectedId (3, juce::dontSendNotification);
    auto* before = selector.pedalPanel.get();
    selector.comboBoxChanged (&other);
    EXPECT_EQ (selector.pedalPanel.get(), before);
}

TEST_F (PedalPanelTest, SelectorForAPedalTheCatalogueLacks)
{
    PluginState state;
    state.pedalEffectID = 55;
    PedalSelector selector (&state, &editor, &editor, &editor);
    EXPECT_EQ (selector.pedalPanel->getBounds(), juce::Rectangle<int> (150, 182, 0, 0));
    EXPECT_EQ (selector.pedalCombo.getSelectedId(), 0);

    PedalSelector stateless (nullptr, &editor, &editor, &editor);
    EXPECT_EQ (stateless.pedalPanel->getBounds(), juce::Rectangle<int> (150, 182, 0, 0));
    EXPECT_EQ (stateless.getBounds(), juce::Rectangle<int> (0, 0, 300, 365));
}
} // namespace
