#include "editor/controls/BVLevelMeter.h"

#include "core/catalogue/ResLoader.h"
#include "editor/controls/Filmstrip.h"

#include <cmath>

BVLevelMeter::BVLevelMeter (const std::atomic<float>& boundLevel) : level (boundLevel) { startTimer (REFRESH_MS); }

BVLevelMeter::~BVLevelMeter() { stopTimer(); }

float BVLevelMeter::scaleOf (float peak)
{
    // "Not above 0" also catches NaN.
    float decibels = -100.0f;
    if (peak > 0.0f)
        decibels = juce::jmax (-100.0f, 20.0f * std::log10 (peak));
    decibels = juce::jlimit (-100.0f, 0.0f, decibels);

    const float position = (decibels + 100.0f) / 100.0f;
    return position * position;
}

int BVLevelMeter::frameOf (float shown)
{
    // Halves to even, as the meter has always rounded; shown is 0 .. 1, so the frame is 0 .. 22.
    return juce::jlimit (0, FRAME_COUNT - 1, (int) std::nearbyint (shown * (float) (FRAME_COUNT - 1)));
}

void BVLevelMeter::paint (juce::Graphics& g)
{
    // Relaxed: the value stands alone, and a stale one only delays the display by a frame.
    const float target = scaleOf (level.load (std::memory_order_relaxed));

    // A level at least as high as the one shown holds it, so a steady level does not flicker between two frames.
    float shown = 0.0f;
    if (target > 0.0f)
        shown = target >= shownLevel ? target : shownLevel * 0.95f;
    shownLevel = juce::jmin (shown, 1.0f);

    const auto strip = ResLoader::getInstance()->getImage (IMAGE_NAME);
    const int frameHeight = (int) ((float) strip.getWidth() / 6.0f);
    Filmstrip::drawFrame (g, strip, frameOf (shownLevel), frameHeight, getLocalBounds());
}

void BVLevelMeter::timerCallback()
{
    if (isShowing())
        repaint();
}
