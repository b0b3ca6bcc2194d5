#pragma once

#include "core/stages/ChannelTwins.h"
#include "core/stages/IRDataLoadListener.h"
#include "core/stages/SampleProcessorDuplicator.h"
#include "dsp/IRConvolver.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <functional>
#include <memory>

// The user impulse-response stage: the response as installed and a copy converted to the device rate and
// normalised, one convolver per output channel, the high-cut and low-cut filters with their gliding
// frequencies and the smoothed level. The block function runs it through process(); installs happen while no
// block runs. From a mono input it works the first channel and copies it while the two carry the same samples
// (see ChannelTwins).
class IRLoader
{
public:
    IRLoader();
    ~IRLoader();

    // Takes the device's rate and block size: converts the response again when the rate changed, rebuilds the
    // convolvers for the block size, prepares the filters (two channels each, their histories cleared) and designs
    // them for the frequencies reached so far, and prepares the level (a ramp in progress ends at its target).
    // Allocates.
    void prepare (double deviceRate, int samplesPerBlock);

    // One block in place, one or two channels: the convolution while enabled (the second convolver only on a
    // second channel); then, unless bypassed, sample by sample the high-cut and low-cut glides toward their
    // targets and the filters, and the level over the whole block. No allocation.
    void process (juce::dsp::AudioBlock<float>& block, bool bypassed) noexcept;

    // Copies the buffer (the pointer is not kept); converts it to hostSampleRate and rebuilds the convolvers
    // unless hostSampleRate is 1 or less. A response installed before for this device rate and block size (the
    // one playing, or one of the last RECENT_RESPONSES others) comes back ready-made instead, its convolvers
    // from silence as rebuilt ones start: a preset recalled on the audio thread then neither converts, allocates
    // nor deletes.
    void loadAudioSampleBuffer (juce::AudioBuffer<float>* buffer, float sampleRate, int bitWidth);

    // Normalises convertedBuffer (absolute sum of the louder channel 20) and rebuilds both convolvers from it.
    void resetConvolver();

    // Drops the response: the convolution then gives silence, as with a response that has no samples. The response
    // is kept among the recent ones.
    void clearResponse();

    // A response as installed, made ready for a device rate and block size.
    struct Recent
    {
        std::unique_ptr<juce::AudioBuffer<float>> loaded, converted;
        IRConvolver left, right;
        bool alike = true;
        float givenRate = 0.0f; // as passed to loadAudioSampleBuffer
        float deviceRate = 0.0f;
        int deviceBlockSize = 0;
    };
    static constexpr int RECENT_RESPONSES = 4;

    // A response made ready away from the stage, on any thread: copied, converted from rate to deviceRate and
    // normalised, its convolvers built for deviceBlockSize. Touches nothing shared; this is the long part of an
    // install.
    static std::unique_ptr<Recent> makeReady (const juce::AudioBuffer<float>& buffer, float rate, float deviceRate,
                                              int deviceBlockSize);
    // Installs a response that makeReady made for the device rate and block size the stage has now, as
    // loadAudioSampleBuffer would have installed it, by exchanging buffers and convolvers: no conversion, no
    // set-up. The response playing goes among the recent ones. One made for another rate or block size is
    // installed the long way.
    void installReady (std::unique_ptr<Recent> ready, int bitWidth);

    // Where a response goes when the stage lets go of it (a newer one pushes it out of the recent ones, or a new
    // device makes them useless); null deletes it at once. The processor defers the deletion to the message thread,
    // which may then read loadedBuffer's samples outside the processor's lock.
    std::function<void (std::unique_ptr<Recent>)> retire;

    // Forgets the audio heard so far (convolution and filter histories); the response and the targets stay.
    // No allocation.
    void clearHistory() noexcept;

    // Both channels worked, never one copied; for tests that compare the two ways.
    void setChannelSharing (bool shared) noexcept { twins.enabled = shared; }
    // True while the last block was worked on the first channel alone.
    bool sharesChannels() const noexcept { return twins.isSharing(); }

    int bitWidth = 24;
    int sampleRate = 44100;
    std::unique_ptr<juce::AudioBuffer<float>> loadedBuffer;    // the response at its own rate
    std::unique_ptr<juce::AudioBuffer<float>> convertedBuffer; // at hostSampleRate, normalised
    IRDataLoadListener* listener = nullptr;
    bool enabled = false;
    float hostSampleRate = 44100.0f;
    int blockSize = 0;
    IRConvolver convolverL;
    IRConvolver convolverR;
    float hiCutTarget = 20000.0f;
    float lowCutTarget = 20.0f;
    IIRDuplicator hiCutFilter;
    IIRDuplicator lowCutFilter;
    float currentHiCut = 20000.0f;
    float currentLowCut = 20.0f;
    juce::dsp::Gain<float> levelGain;

private:
    // The convolvers start afresh: the second channel's filters catch up with the first's if they were behind.
    void responseReplaced() noexcept;
    void followFirstChannelFilters() noexcept;

    // The response playing goes among the recent ones (the oldest is retired), and the stage is left empty.
    void keepCurrentAsRecent();
    // Makes a recent response the one playing, from silence; the one playing becomes the newest recent one.
    void playRecent (int index);

    ChannelTwins twins;
    bool convolversAlike = true;
    float givenRate = 0.0f;                           // of the response playing, as passed to loadAudioSampleBuffer
    std::unique_ptr<Recent> recent[RECENT_RESPONSES]; // newest first

    JUCE_DECLARE_NON_COPYABLE (IRLoader)
};
