// The image switch (its images by state, both forms' attributes) and the level meter (its squared dB scale,
// the falling peak and what it draws).

#include "EditorTestSupport.h"

#include "editor/controls/BVLevelMeter.h"
#include "editor/controls/BVSwitch.h"
#include "editor/controls/ParamId.h"

#include <atomic>
#include <limits>

namespace
{
using SwitchTest = EditorTest;

std::unique_ptr<juce::XmlElement> switchElement (const juce::String& attributes)
{
    auto element = juce::parseXML ("<Switch " + attributes + "/>");
    EXPECT_NE (element, nullptr) << attributes;
    return element;
}

TEST_F (SwitchTest, DrawsOnlyTheImageOfItsState)
{
    writeFilledImage ("Switch/on.png", 10, 10, juce::Colours::red);
    writeFilledImage ("Switch/off.png", 10, 10, juce::Colours::blue);

    BVSwitch power ("Switch/on.png", "Switch/off.png");
    power.setSize (40, 20);

    // Scaled to the height, at the left edge; nothing beside it.
    const auto off = paintComponent (power);
    EXPECT_EQ (off.getPixelAt (10, 10), juce::Colours::blue);
    EXPECT_EQ (off.getPixelAt (30, 10).getAlpha(), 0);

    power.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (paintComponent (power).getPixelAt (10, 10), juce::Colours::red);

    // No hover or pressed look.
    power.setState (juce::Button::buttonOver);
    EXPECT_EQ (paintComponent (power).getPixelAt (10, 10), juce::Colours::red);
    power.setState (juce::Button::buttonDown);
    EXPECT_EQ (paintComponent (power).getPixelAt (10, 10), juce::Colours::red);
    EXPECT_EQ (paintComponent (power).getPixelAt (30, 10).getAlpha(), 0);

    // Wider than high: the width decides, centred vertically.
    power.setSize (20, 40);
    const auto tall = paintComponent (power);
    EXPECT_EQ (tall.getPixelAt (10, 20), juce::Colours::red);
    EXPECT_EQ (tall.getPixelAt (10, 5).getAlpha(), 0);
    EXPECT_EQ (tall.getPixelAt (10, 35).getAlpha(), 0);

    // At a display scale of 2 the images come from the other folder, and both are fetched again.
    writeFilledImage ("Switch/on.png", 20, 20, juce::Colours::green, true);
    writeFilledImage ("Switch/off.png", 20, 20, juce::Colours::yellow, true);
    ResLoader::getInstance()->displayScale = 2.0f;
    EXPECT_EQ (paintComponent (power).getPixelAt (10, 20), juce::Colours::green);
    power.setToggleState (false, juce::dontSendNotification);
    EXPECT_EQ (paintComponent (power).getPixelAt (10, 20), juce::Colours::yellow);

    // Missing images draw nothing.
    BVSwitch missing ("Switch/none-on.png", "Switch/none-off.png");
    missing.setSize (20, 20);
    EXPECT_EQ (paintComponent (missing).getPixelAt (10, 10).getAlpha(), 0);
}

TEST_F (SwitchTest, BothFormsStartWithTheirDefaults)
{
    BVSwitch image ("Switch/switch-ir-on.png", "Switch/switch-ir-off.png");
    EXPECT_EQ (image.switchType, SWITCH_TYPE_NONE);
    EXPECT_EQ (image.onValue, 0.0f);
    EXPECT_EQ (image.offValue, 0.0f);
    EXPECT_EQ (image.onChannel, 0);
    EXPECT_EQ (image.offChannel, -1);
    EXPECT_EQ (image.channel, 0);
    EXPECT_EQ (image.onImageName, "Switch/switch-ir-on.png");
    EXPECT_EQ (image.offImageName, "Switch/switch-ir-off.png");
    EXPECT_EQ (ParamId::get (image), -1);
    EXPECT_FALSE (image.getToggleState());
    EXPECT_TRUE (image.getClickingTogglesState());

    // Catalogue form without attributes: -1 values, so a click sends -1; offChannel -1 makes a channel switch one
    // of a radio set.
    const auto bare = switchElement ("");
    BVSwitch plain (bare.get());
    EXPECT_EQ (plain.switchType, SWITCH_TYPE_NONE);
    EXPECT_EQ (plain.onValue, -1.0f);
    EXPECT_EQ (plain.offValue, -1.0f);
    EXPECT_EQ (plain.onChannel, 0);
    EXPECT_EQ (plain.offChannel, -1);
    EXPECT_EQ (plain.channel, 0);
    EXPECT_EQ (plain.onImageName, "");
    EXPECT_EQ (plain.offImageName, "");
    EXPECT_EQ (plain.getBounds(), juce::Rectangle<int>());
    EXPECT_EQ (ParamId::get (plain), 0);
    EXPECT_TRUE (plain.getToggleState());

    const auto full = switchElement (R"(On="Switch/a-on.png" Off="Switch/a-off.png" PosX="12" PosY="34" SizeW="56"
        SizeH="78" OnValue="0.75" OffValue="0.25" OnChannel="2" OffChannel="1" Channel="3" ID="9")");
    BVSwitch sw (full.get());
    EXPECT_EQ (sw.onImageName, "Switch/a-on.png");
    EXPECT_EQ (sw.offImageName, "Switch/a-off.png");
    EXPECT_EQ (sw.getBounds(), juce::Rectangle<int> (12, 34, 56, 78));
    EXPECT_EQ (sw.onValue, 0.75f);
    EXPECT_EQ (sw.offValue, 0.25f);
    EXPECT_EQ (sw.onChannel, 2);
    EXPECT_EQ (sw.offChannel, 1);
    EXPECT_EQ (sw.channel, 3);
    EXPECT_EQ (ParamId::get (sw), 9);
    EXPECT_TRUE (sw.getToggleState());

    // Outside input: no number is 0, beyond float is 0, sizes and positions stay within 4096 px; names are case
    // significant.
    const auto odd = switchElement (
        R"(OnValue="abc" OffValue="1e300" offchannel="4" PosX="5000" PosY="-5000" SizeW="-1" SizeH="9999")");
    BVSwitch weird (odd.get());
    EXPECT_EQ (weird.onValue, 0.0f);
    EXPECT_EQ (weird.offValue, 0.0f);
    EXPECT_EQ (weird.offChannel, -1);
    EXPECT_EQ (weird.getBounds(), juce::Rectangle<int> (4096, -4096, 0, 4096));
}

//==============================================================================
class MeterTest : public EditorTest
{
protected:
    // 23 frames of 60 x 10: a frame is a sixth of the image's width high.
    void SetUp() override
    {
        EditorTest::SetUp();
        writeStrip ("Meter/level.png", 60, 10, BVLevelMeter::FRAME_COUNT);
        meter = std::make_unique<BVLevelMeter> (level);
        meter->setSize (120, 20);
    }

    void TearDown() override
    {
        meter.reset();
        EditorTest::TearDown();
    }

    // One paint, as the 50 ms refresh does it; the frame it drew.
    int paintAt (float newLevel)
    {
        level = newLevel;
        return frameAt (paintComponent (*meter), 60, 10);
    }

    std::atomic<float> level { 0.0f };
    std::unique_ptr<BVLevelMeter> meter;
};

TEST_F (MeterTest, SquaredDecibelScale)
{
    struct Case
    {
        float level;
        float scale;
        int frame;
    };
    const Case cases[] = {
        { 1.0f, 1.0f, 22 },
        { 0.1f, 0.64f, 14 },   // -20 dB
        { 0.01f, 0.36f, 8 },   // -40 dB
        { 0.001f, 0.16f, 4 },  // -60 dB: 3.52
        { 0.5f, 0.8832f, 19 }, // -6.02 dB: 19.43
        { 2.0f, 1.0f, 22 },    // above 0 dB
        { 1e-6f, 0.0f, 0 },    // below -100 dB
        { 0.0f, 0.0f, 0 },
        { -0.5f, 0.0f, 0 },
        { std::numeric_limits<float>::quiet_NaN(), 0.0f, 0 },
        { std::numeric_limits<float>::infinity(), 1.0f, 22 },
    };
    for (const auto& c : cases)
    {
        EXPECT_NEAR (BVLevelMeter::scaleOf (c.level), c.scale, 2e-4f) << c.level;
        meter = std::make_unique<BVLevelMeter> (level); // a fresh peak
        meter->setSize (120, 20);
        EXPECT_EQ (paintAt (c.level), c.frame) << c.level;
    }

    // Halves go to the even frame: 0.5 x 22 = 11, 0.75 x 22 = 16.5.
    EXPECT_EQ (BVLevelMeter::frameOf (0.5f), 11);
    EXPECT_EQ (BVLevelMeter::frameOf (0.75f), 16);
    EXPECT_EQ (BVLevelMeter::frameOf (1.0f), 22);
}

TEST_F (MeterTest, PeakFallsByAPaintFactorUntilTheLevelHoldsIt)
{
    EXPECT_EQ (paintAt (1.0f), 22);
    EXPECT_FLOAT_EQ (meter->getShownLevel(), 1.0f);

    // Silence at -60 dB (0.16): 0.95 per paint, 0.3585 after 20 paints.
    for (int paint = 1; paint < 20; ++paint)
        paintAt (0.001f);
    EXPECT_EQ (paintAt (0.001f), 8);
    EXPECT_NEAR (meter->getShownLevel(), 0.3585f, 1e-3f);

    // Then the new level takes over and holds, paint after paint.
    for (int paint = 0; paint < 30; ++paint)
        paintAt (0.001f);
    for (int paint = 0; paint < 3; ++paint)
    {
        EXPECT_EQ (paintAt (0.001f), 4);
        EXPECT_NEAR (meter->getShownLevel(), 0.16f, 1e-4f);
    }

    // A higher level shows at once.
    EXPECT_EQ (paintAt (0.1f), 14);

    // Exact digital silence drops to the first frame at the next paint.
    EXPECT_EQ (paintAt (0.0f), 0);
    EXPECT_EQ (meter->getShownLevel(), 0.0f);
}

TEST_F (MeterTest, NeverDrawsOutsideItsStrip)
{
    // A short strip: the upper frames are not there, so nothing is drawn for them.
    writeStrip ("Meter/level.png", 60, 10, 5);
    EXPECT_EQ (paintAt (0.0f), 0);
    EXPECT_EQ (paintAt (1.0f), -1);
    EXPECT_EQ (paintComponent (*meter).getPixelAt (60, 10).getAlpha(), 0);
}
} // namespace
