// The amplifier panel built from its catalogue element: size and place, the vocabulary's case rules, switch kinds,
// radio groups, power switches and the cross-fade of its two pictures, and its controls loaded from the state.

#include "PanelTestSupport.h"

#include "editor/ComponentIds.h"
#include "editor/EditorLayout.h"
#include "editor/controls/ParamId.h"
#include "editor/panels/BVAmplifier.h"

namespace
{
using AmplifierPanelTest = EditorTest;

std::unique_ptr<BVAmplifier> panelFrom (const std::string& xml, RecordingEditor& editor)
{
    const auto element = xmlFrom (xml);
    return std::make_unique<BVAmplifier> (element.get(), &editor, &editor);
}

std::unique_ptr<BVAmplifier> panelWith (const std::string& parameters, RecordingEditor& editor,
                                        const std::string& ampAttributes = R"(SizeW="400" SizeH="200")")
{
    return panelFrom ("<Amp " + ampAttributes + "><Parameters>" + parameters + "</Parameters></Amp>", editor);
}

TEST_F (AmplifierPanelTest, SizeFromTheElementAndPlaceInTheEditor)
{
    struct Case
    {
        const char* sizeW;
        const char* sizeH;
        juce::Rectangle<int> bounds; // in the editor
    };
    const Case cases[] = {
        { "500", "300", { 212, 151, 500, 300 } },
        { "925", "300", { 0, 151, 925, 300 } },     // -0.5 truncates to 0
        { "1001", "300", { -38, 151, 1001, 300 } }, // -38.5 truncates to -38
        { "924", "0", { 0, 151, 924, 0 } },
        { " 460px", "+120", { 232, 151, 460, 120 } },    // read as atoi reads
        { "-50", "-1", { 462, 151, 0, 0 } },             // negative sizes count as 0
        { "99999", "5000", { -1586, 151, 4096, 4096 } }, // no size beyond 4096
        { "wide", "", { 462, 151, 0, 0 } },
    };
    RecordingEditor editor;
    for (const auto& c : cases)
    {
        auto panel = panelFrom (std::string ("<Amp SizeW=\"") + c.sizeW + "\" SizeH=\"" + c.sizeH + "\"/>", editor);
        EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 0, c.bounds.getWidth(), c.bounds.getHeight()))
            << c.sizeW << " x " << c.sizeH;
        panel->placeInPanelArea();
        EXPECT_EQ (panel->getBounds(), c.bounds) << c.sizeW << " x " << c.sizeH;
    }
}

TEST_F (AmplifierPanelTest, ElementAttributesAndMissingParts)
{
    RecordingEditor editor;
    auto amp = panelFrom (R"(<Amp ID="907" Bkgd="Amp/a.png" BkgdOn="Amp/a-on.png" SizeW="10" SizeH="20"/>)", editor);
    EXPECT_EQ (amp->effectId, 907);
    EXPECT_EQ (amp->bkgdImageName, "Amp/a.png");
    EXPECT_EQ (amp->bkgdOnImageName, "Amp/a-on.png");
    EXPECT_EQ (amp->getNumChildComponents(), 0);

    // An id the catalogue does not have: no pictures, 0 x 0, no controls, no fade.
    BVAmplifier none (nullptr, &editor, &editor);
    EXPECT_EQ (none.getBounds(), juce::Rectangle<int>());
    EXPECT_EQ (none.bkgdImageName, "");
    EXPECT_EQ (none.effectId, 0);
    EXPECT_TRUE (none.knobs.isEmpty());
    EXPECT_TRUE (none.switches.isEmpty());
    EXPECT_FALSE (none.isTimerRunning());

    // Controls outside "Parameters", and every "Parameters" after the first, build nothing.
    auto stray = panelFrom (R"(<Amp><Knob/><Switch/><Parameters><Knob/></Parameters>
                                <Parameters><Knob/><Switch/></Parameters></Amp>)",
                            editor);
    EXPECT_EQ (stray->knobs.size(), 1);
    EXPECT_EQ (stray->switches.size(), 0);
}

TEST_F (AmplifierPanelTest, TagsIgnoreCaseAttributeNamesDoNot)
{
    RecordingEditor editor;
    for (const auto& [parameters, knob, sw, radio] : { std::tuple { "Parameters", "Knob", "Switch", "RadioGroup" },
                                                       std::tuple { "parameters", "knob", "switch", "radiogroup" },
                                                       std::tuple { "PARAMETERS", "KNOB", "SWITCH", "RADIOGROUP" } })
    {
        const std::string p (parameters), k (knob), s (sw), r (radio);
        auto panel = panelFrom ("<Amp><" + p + "><" + k + "/><" + s + "/><Slider/><" + r + " ID=\"3\"><" + s
                                    + " SubType=\"Channel\"/><" + k + "/></" + r + "></" + p + "></Amp>",
                                editor);
        EXPECT_EQ (panel->knobs.size(), 1) << parameters;
        ASSERT_EQ (panel->switches.size(), 2) << parameters;
        EXPECT_EQ (panel->switches[1]->getRadioGroupId(), 3) << parameters;
        EXPECT_EQ (panel->switches[1]->switchType, SWITCH_TYPE_CHANNEL) << parameters;
    }

    // Attribute names in another case read as missing.
    auto panel = panelFrom (R"(<Amp sizew="500" SizeH="300" bkgd="Amp/a.png" BKGDON="Amp/b.png" id="5"><Parameters>
        <Switch subtype="Power"/><Switch SubType="Param" initstate="Off"/></Parameters></Amp>)",
                            editor);
    EXPECT_EQ (panel->getWidth(), 0);
    EXPECT_EQ (panel->getHeight(), 300);
    EXPECT_EQ (panel->bkgdImageName, "");
    EXPECT_EQ (panel->bkgdOnImageName, "");
    EXPECT_EQ (panel->effectId, 0);
    ASSERT_EQ (panel->switches.size(), 2);
    EXPECT_EQ (panel->switches[0]->switchType, SWITCH_TYPE_NONE);
    EXPECT_EQ (panel->switches[0]->getComponentID(), "");
    EXPECT_TRUE (panel->switches[1]->getToggleState());
}

TEST_F (AmplifierPanelTest, SwitchKindsAndStartStatesIgnoreCase)
{
    struct Case
    {
        const char* attributes;
        int kind;
        bool power; // carries ID_BTN_AMP_POWER
        bool startsOn;
        bool clickToggles;
    };
    const Case cases[] = {
        { R"(SubType="Power")", SWITCH_TYPE_POWER, true, true, true },
        { R"(SubType="power" InitState="off")", SWITCH_TYPE_POWER, true, false, true },
        { R"(SubType="Param" InitState="OFF")", SWITCH_TYPE_AMP_PARAM, false, false, true },
        { R"(SubType="PARAM" InitState="Off")", SWITCH_TYPE_AMP_PARAM, false, false, true },
        { R"(SubType="Channel" InitState="On")", SWITCH_TYPE_CHANNEL, false, true, true },
        { R"(SubType="cHaNnEl" InitState="no")", SWITCH_TYPE_CHANNEL, false, true, true },
        { R"(SubType="ChannelIndicator")", SWITCH_TYPE_CHANNEL_INDICATOR, false, true, false },
        { R"(SubType="channelindicator" InitState="Off")", SWITCH_TYPE_CHANNEL_INDICATOR, false, false, false },
        { R"(SubType="PowerIndicator")", SWITCH_TYPE_NONE, false, true, true }, // a pedal's kind only
        { R"(SubType=" Power")", SWITCH_TYPE_NONE, false, true, true },
        { R"(InitState=" Off")", SWITCH_TYPE_NONE, false, true, true },
        { "", SWITCH_TYPE_NONE, false, true, true },
    };
    RecordingEditor editor;
    for (const auto& c : cases)
    {
        auto panel = panelWith (std::string ("<Switch ") + c.attributes + "/>", editor);
        ASSERT_EQ (panel->switches.size(), 1) << c.attributes;
        const auto& sw = *panel->switches[0];
        EXPECT_EQ (sw.switchType, c.kind) << c.attributes;
        EXPECT_EQ (sw.getComponentID(), c.power ? ID_BTN_AMP_POWER : juce::String()) << c.attributes;
        EXPECT_EQ (sw.getToggleState(), c.startsOn) << c.attributes;
        EXPECT_EQ (sw.getClickingTogglesState(), c.clickToggles) << c.attributes;
        EXPECT_EQ (sw.getParentComponent(), panel.get());
        EXPECT_TRUE (sw.isVisible());
    }
}

TEST_F (AmplifierPanelTest, KnobsAndSwitchesReportToTheEditor)
{
    RecordingEditor editor;
    auto panel = panelWith (R"(<Knob ID="3" PosX="10" PosY="20" SizeW="40" SizeH="40" Min="0" Max="1"/>
        <Switch SubType="Param" ID="4" OnValue="1" OffValue="0" InitState="Off"/>
        <Switch SubType="Channel" OnChannel="1" OffChannel="0"/><Switch SubType="ChannelIndicator"/>
        <Switch SubType="Power"/><Switch/>)",
                            editor);
    ASSERT_EQ (panel->knobs.size(), 1);
    ASSERT_EQ (panel->switches.size(), 5);

    auto& knob = *panel->knobs[0];
    EXPECT_EQ (knob.knobType, KNOB_TYPE_AMP);
    EXPECT_EQ (ParamId::get (knob), 3);
    EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (10, 20, 40, 40));
    EXPECT_EQ (knob.getParentComponent(), panel.get());
    EXPECT_TRUE (knob.popupEnabled);
    EXPECT_EQ (knob.popupParent, panel.get());

    // A double click returns the knob to 0.5, as a change the editor hears of.
    knob.setValue (0.9, juce::dontSendNotification);
    doubleClickOn (knob);
    ASSERT_EQ (editor.knobChanges.size(), 1u);
    EXPECT_EQ (editor.knobChanges[0].knob, &knob);
    EXPECT_EQ (editor.knobChanges[0].value, 0.5);

    // Every switch outside a radio set reaches the editor once a click, whatever its kind; indicators do not
    // change when clicked.
    for (auto* sw : panel->switches)
    {
        editor.clicks.clear();
        const bool before = sw->getToggleState();
        clickOn (*sw);
        ASSERT_EQ (editor.clicks.size(), 1u) << sw->switchType;
        EXPECT_EQ (editor.clicks[0], sw);
        EXPECT_EQ (sw->getToggleState(), sw->switchType == SWITCH_TYPE_CHANNEL_INDICATOR ? before : ! before);
    }
}

TEST_F (AmplifierPanelTest, RadioGroupsOfChannelSwitches)
{
    RecordingEditor editor;
    auto panel = panelWith (R"(<Knob ID="0"/>
        <RadioGroup ID="4660">
          <Switch SubType="Channel" OnChannel="0"/>
          <Knob ID="1"/>
          <Switch SubType="channel" OnChannel="1"/>
          <Switch SubType="Param" ID="2" OnValue="1" InitState="Off"/>
          <Switch SubType="Power"/>
        </RadioGroup>
        <Switch SubType="Param" ID="5"/>
        <RadioGroup><Switch SubType="Channel" OnChannel="2"/></RadioGroup>)",
                            editor);

    // Members take their places in document order; the knob inside the set builds nothing.
    EXPECT_EQ (panel->knobs.size(), 1);
    ASSERT_EQ (panel->switches.size(), 6);
    const int kinds[] = { SWITCH_TYPE_CHANNEL, SWITCH_TYPE_CHANNEL,   SWITCH_TYPE_NONE,
                          SWITCH_TYPE_NONE,    SWITCH_TYPE_AMP_PARAM, SWITCH_TYPE_CHANNEL };
    const int groups[] = { 4660, 4660, 4660, 4660, 0, 0 };
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (panel->switches[i]->switchType, kinds[i]) << i;
        EXPECT_EQ (panel->switches[i]->getRadioGroupId(), groups[i]) << i;
    }
    // Only "Channel" is known inside a set: the power member is no power switch.
    EXPECT_EQ (panel->switches[3]->getComponentID(), "");

    // Members that start on stay on together: the set was formed before they were in the panel.
    auto& first = *panel->switches[0];
    auto& second = *panel->switches[1];
    auto& param = *panel->switches[2];
    EXPECT_TRUE (first.getToggleState());
    EXPECT_TRUE (second.getToggleState());
    EXPECT_FALSE (param.getToggleState());

    // The parameter member only changes the set: the editor hears of the channel members it turns off, not of
    // the parameter member itself.
    clickOn (param);
    EXPECT_EQ (editor.clicks, (std::vector<juce::Button*> { &first, &second }));
    EXPECT_TRUE (param.getToggleState());
    EXPECT_FALSE (first.getToggleState());
    EXPECT_FALSE (second.getToggleState());
    editor.clicks.clear();

    // A channel member reaches the editor, and a click on one already on keeps it on.
    clickOn (second);
    ASSERT_EQ (editor.clicks.size(), 1u);
    EXPECT_EQ (editor.clicks[0], &second);
    EXPECT_TRUE (second.getToggleState());
    EXPECT_FALSE (param.getToggleState());
    clickOn (second);
    EXPECT_TRUE (second.getToggleState());
}

TEST_F (AmplifierPanelTest, EveryPowerSwitchFollowsTheBypassAndTheFirstLeadsTheFade)
{
    RecordingEditor editor;
    auto panel = panelWith (R"(<Switch SubType="Power" InitState="Off"/><Switch SubType="Param"/>
        <Switch SubType="POWER"/>)",
                            editor, R"(Bkgd="Amp/off.png" BkgdOn="Amp/on.png" SizeW="40" SizeH="20")");
    auto& first = *panel->switches[0];
    auto& second = *panel->switches[2];
    EXPECT_EQ (first.getComponentID(), ID_BTN_AMP_POWER);
    EXPECT_EQ (second.getComponentID(), ID_BTN_AMP_POWER);

    panel->setPowerSwitches (true);
    EXPECT_TRUE (first.getToggleState());
    EXPECT_TRUE (second.getToggleState());
    EXPECT_TRUE (panel->switches[1]->getToggleState()); // untouched: catalogue switches start on
    panel->setPowerSwitches (false);
    EXPECT_FALSE (first.getToggleState());
    EXPECT_FALSE (second.getToggleState());
    EXPECT_TRUE (panel->switches[1]->getToggleState());
    EXPECT_TRUE (editor.clicks.empty());

    // The second is on, the first off: the fade follows the first and stays dark.
    second.setToggleState (true, juce::dontSendNotification);
    panel->timerCallback();
    EXPECT_EQ (panel->powerFade, 0.0f);
    EXPECT_FALSE (panel->isTimerRunning());

    // A click on the second starts the timer, but the first still leads.
    clickOn (second);
    EXPECT_TRUE (panel->isTimerRunning());
    panel->timerCallback();
    EXPECT_EQ (panel->powerFade, 0.0f);
    EXPECT_FALSE (panel->isTimerRunning());

    clickOn (first);
    ASSERT_TRUE (panel->isTimerRunning());
    panel->timerCallback();
    EXPECT_FLOAT_EQ (panel->powerFade, 1.0f / 62.0f);
}

TEST_F (AmplifierPanelTest, CrossFadeTicks)
{
    RecordingEditor editor;
    auto panel = panelWith (R"(<Switch SubType="Power"/>)", editor,
                            R"(Bkgd="Amp/off.png" BkgdOn="Amp/on.png" SizeW="40" SizeH="20")");
    auto& power = *panel->switches[0];

    // A new panel with an on picture moves at once, from the off picture.
    EXPECT_TRUE (panel->isTimerRunning());
    EXPECT_EQ (panel->getTimerInterval(), 16);
    EXPECT_EQ (panel->powerFade, 0.0f);

    // On: 1/62 per tick, about one second to the full on picture, then it rests.
    for (int tick = 1; tick <= 31; ++tick)
        panel->timerCallback();
    EXPECT_NEAR (panel->powerFade, 0.5f, 1e-5f);
    EXPECT_TRUE (panel->isTimerRunning());
    for (int tick = 32; tick <= 62; ++tick)
        panel->timerCallback();
    EXPECT_NEAR (panel->powerFade, 1.0f, 1e-5f);
    for (int tick = 0; tick < 2 && panel->isTimerRunning(); ++tick)
        panel->timerCallback();
    EXPECT_EQ (panel->powerFade, 1.0f);
    EXPECT_FALSE (panel->isTimerRunning());

    // A switch set silently (a state refresh) starts no fade; asked to, the panel follows it as after a click.
    panel->setPowerSwitches (false);
    EXPECT_FALSE (panel->isTimerRunning());
    EXPECT_EQ (panel->powerFade, 1.0f);
    panel->fadeToPowerSwitch();
    ASSERT_TRUE (panel->isTimerRunning());
    panel->timerCallback();
    EXPECT_NEAR (panel->powerFade, 61.0f / 62.0f, 1e-5f);
    panel->setPowerSwitches (true);
    while (panel->isTimerRunning())
        panel->timerCallback();
    ASSERT_EQ (panel->powerFade, 1.0f);

    // Off: the click restarts it towards the off picture.
    clickOn (power);
    EXPECT_FALSE (power.getToggleState());
    EXPECT_TRUE (panel->isTimerRunning());
    panel->timerCallback();
    EXPECT_NEAR (panel->powerFade, 61.0f / 62.0f, 1e-5f);
    for (int tick = 0; tick < 70 && panel->isTimerRunning(); ++tick)
        panel->timerCallback();
    EXPECT_EQ (panel->powerFade, 0.0f);
    EXPECT_FALSE (panel->isTimerRunning());

    // A panel whose power switch starts off stops at the first tick.
    auto dark = panelWith (R"(<Switch SubType="Power" InitState="Off"/>)", editor, R"(BkgdOn="Amp/on.png")");
    EXPECT_TRUE (dark->isTimerRunning());
    dark->timerCallback();
    EXPECT_EQ (dark->powerFade, 0.0f);
    EXPECT_FALSE (dark->isTimerRunning());

    // An on picture but no power switch: the timer stops at its first tick instead of running for ever.
    auto lonely = panelWith (R"(<Switch SubType="Param"/>)", editor, R"(BkgdOn="Amp/on.png")");
    EXPECT_TRUE (lonely->isTimerRunning());
    lonely->timerCallback();
    EXPECT_FALSE (lonely->isTimerRunning());
    EXPECT_EQ (lonely->powerFade, 0.0f);
    clickOn (*lonely->switches[0]); // not the panel's to hear
    EXPECT_FALSE (lonely->isTimerRunning());

    // No on picture: no timer, whatever the power switch does.
    auto plain = panelWith (R"(<Switch SubType="Power"/>)", editor, R"(Bkgd="Amp/off.png")");
    EXPECT_FALSE (plain->isTimerRunning());
    clickOn (*plain->switches[0]);
    EXPECT_FALSE (plain->isTimerRunning());
}

TEST_F (AmplifierPanelTest, PaintsTheOffPictureOverTheOnPictureByTheFade)
{
    writeFilledImage ("Amp/off.png", 10, 10, juce::Colour (0xffff0000));
    writeFilledImage ("Amp/on.png", 5, 5, juce::Colour (0xff0000ff));
    RecordingEditor editor;

    // Both stretched over the whole panel, whatever their own size.
    auto panel = panelWith ("", editor, R"(Bkgd="Amp/off.png" BkgdOn="Amp/on.png" SizeW="100" SizeH="40")");
    for (const auto& [fade, colour] :
         { std::pair { 0.0f, 0xffff0000u }, std::pair { 1.0f, 0xff0000ffu }, std::pair { 0.5f, 0xff80007fu } })
    {
        panel->powerFade = fade;
        const auto image = paintComponent (*panel);
        for (const auto& point : { juce::Point<int> (1, 1), juce::Point<int> (98, 38), juce::Point<int> (50, 20) })
            EXPECT_TRUE (colourNear (image.getPixelAt (point.x, point.y), colour, 2)) << fade;
    }

    // Without an on picture only the off picture shows, at any fade.
    auto plain = panelWith ("", editor, R"(Bkgd="Amp/off.png" SizeW="100" SizeH="40")");
    plain->powerFade = 1.0f;
    EXPECT_EQ (paintComponent (*plain).getPixelAt (50, 20), juce::Colour (0xffff0000));

    // A missing picture leaves the panel transparent.
    auto missing = panelWith ("", editor, R"(Bkgd="Amp/none.png" SizeW="100" SizeH="40")");
    EXPECT_EQ (paintComponent (*missing).getPixelAt (50, 20).getAlpha(), 0);
}

TEST_F (AmplifierPanelTest, ControlsFromTheSoundState)
{
    RecordingEditor editor;
    auto panel = panelWith (R"(<Knob ID="0" Min="0" Max="1"/><Knob ID="7" Min="0.2" Max="1"/><Knob ID="-1"/>
        <Switch SubType="Param" ID="1" OnValue="1" OffValue="0"/>
        <Switch SubType="Param" ID="2" OnValue="1" OffValue="0"/>
        <Switch SubType="Param" ID="3" OnValue="0" OffValue="1" InitState="Off"/>
        <Switch SubType="Param" ID="-1" OnValue="0" InitState="Off"/>
        <Switch SubType="Channel" OnChannel="1" OffChannel="0"/>
        <RadioGroup ID="9"><Switch SubType="Channel" OnChannel="0"/><Switch SubType="Channel" OnChannel="2"/>
        </RadioGroup>
        <Switch SubType="ChannelIndicator" Channel="0"/><Switch SubType="ChannelIndicator" Channel="2"/>
        <Switch SubType="Power" ID="1" OnValue="5"/>)",
                            editor);
    ASSERT_EQ (panel->switches.size(), 10);

    juce::HashMap<int, float> values;
    values.set (0, 0.25f);
    values.set (1, 0.999f);
    values.set (2, 1.0f);
    panel->loadValues (values);

    EXPECT_EQ (panel->knobs[0]->getValue(), 0.25f);
    EXPECT_EQ (panel->knobs[1]->getValue(), 0.2);        // index 7 missing: 0, the range's nearest value
    EXPECT_EQ (panel->knobs[2]->getValue(), 0.5);        // no index: left as built
    EXPECT_FALSE (panel->switches[0]->getToggleState()); // 0.999 is not 1
    EXPECT_TRUE (panel->switches[1]->getToggleState());
    EXPECT_TRUE (panel->switches[2]->getToggleState()); // index 3 missing reads 0, its on value
    EXPECT_FALSE (panel->switches[3]->getToggleState());
    EXPECT_TRUE (panel->switches[9]->getToggleState()); // a power switch is no parameter switch
    // The missing indices were added with 0; nothing else.
    EXPECT_EQ (values.size(), 5);
    EXPECT_EQ (values[7], 0.0f);
    EXPECT_EQ (values[3], 0.0f);
    EXPECT_FALSE (values.contains (-1));

    // Channels: switches by the channel they select, indicators by the one they stand for.
    struct Case
    {
        int channel;
        bool expected[5]; // non-radio switch, radio 0, radio 2, indicator 0, indicator 2
    };
    for (const Case& c :
         { Case { 0, { false, true, false, true, false } }, Case { 1, { true, false, false, false, false } },
           Case { 2, { false, false, true, false, true } } })
    {
        panel->showChannel (c.channel);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ (panel->switches[4 + i]->getToggleState(), c.expected[i]) << "channel " << c.channel << ", " << i;
        EXPECT_TRUE (panel->switches[9]->getToggleState());
    }
    EXPECT_TRUE (editor.clicks.empty());
    EXPECT_TRUE (editor.knobChanges.empty());
}
} // namespace
