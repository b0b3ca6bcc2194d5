#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

// The film-strip level meter of the bottom bar. It reads one of the processor's peak levels (written by the audio
// thread once a block) every 50 ms and shows it on a squared decibel scale, -100 dB to 0 dB, with a peak that
// falls by 0.95 per paint.
class BVLevelMeter : public juce::Component, private juce::Timer
{
public:
    static constexpr int REFRESH_MS = 50;
    static constexpr int FRAME_COUNT = 23;
    static inline const juce::String IMAGE_NAME { "Meter/level.png" };

    // Binds the meter to the level for its whole life and starts the refresh.
    explicit BVLevelMeter (const std::atomic<float>& level);
    ~BVLevelMeter() override;

    void paint (juce::Graphics&) override;

    // The position drawn last, 0 to 1.
    float getShownLevel() const noexcept { return shownLevel; }

    // ((dB + 100) / 100) squared for a peak level, dB limited to -100 .. 0; 0 for silence and for no number.
    static float scaleOf (float level);
    // The frame of the strip for a shown position.
    static int frameOf (float shown);

private:
    void timerCallback() override;

    const std::atomic<float>& level;
    float shownLevel = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BVLevelMeter)
};
