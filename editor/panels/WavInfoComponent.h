#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

#include <memory>

// The information area of the impulse-response panel: the loaded response's first channel as a white waveform,
// with its file name and format ("44100Hz, 24bit") below it, clear of the waveform.
class WavInfoComponent : public juce::Component
{
public:
    WavInfoComponent();
    ~WavInfoComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // Shows a response at its own rate, replacing what was shown; the buffer is only read during the call (null
    // counts as empty, which leaves the waveform empty). The format text gives the rate in six significant
    // digits.
    void showResponse (const juce::AudioBuffer<float>* buffer, const juce::String& fileName, float sampleRate,
                       int bitWidth);

    std::unique_ptr<juce::AudioThumbnail> thumbnail; // 4 samples of the response per thumbnail sample
    juce::AudioFormatManager formatManager;
    juce::AudioThumbnailCache thumbnailCache { 5 };
    juce::Label nameLabel;
    juce::Label formatLabel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WavInfoComponent)
};
