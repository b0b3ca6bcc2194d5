#pragma once

#include "core/stages/ChannelTwins.h"
#include "core/stages/IRDataLoadListener.h"
#include "core/stages/SampleProcessorDuplicator.h"
#include "dsp/IRConvolver.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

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
        std::uint64_t fingerprint = 0;
        float deviceRate = 0.0f;
        int deviceBlockSize = 0;

        // The bytes its buffers and convolvers take.
        std::size_t memoryBytes() const noexcept;
    };
    static constexpr int RECENT_RESPONSES = 4;

    // ---- responses kept ready
    // Besides the recent ones, the stage keeps up to KEPT_RESPONSES responses that were made ready ahead, for
    // states that may be applied next: installing one of them neither converts nor allocates, however many others
    // were installed in between. They stay until released or until a preparation for another device rate or block
    // size drops them. The calls below are for the message thread while no block runs (under the processor's
    // callback lock), and only move pointers and flags.
    static constexpr int KEPT_RESPONSES = 130;

    // What tells responses apart: the samples and the rate given with them, hashed.
    static std::uint64_t fingerprintOf (const juce::AudioBuffer<float>& response, float givenRate) noexcept;
    // The response made ready away from the stage, on any thread but the audio thread, exactly as
    // loadAudioSampleBuffer would make it: copied, converted from givenRate to deviceRate and normalised, both
    // convolvers built for deviceBlockSize. Touches nothing shared; this is the long part of an install. With no
    // samples or channels, or no device rate, only the copy is made (`converted` stays null).
    static std::unique_ptr<Recent> makeReady (const juce::AudioBuffer<float>& response, float givenRate,
                                              float deviceRate, int deviceBlockSize);
    // Installs a response that makeReady made for the device rate and block size the stage has now, as
    // loadAudioSampleBuffer would have installed it, by exchanging buffers and convolvers: no conversion, no
    // set-up. The response playing goes among the recent ones. One made for another rate or block size, or for
    // none, is installed the long way.
    void installReady (std::unique_ptr<Recent> ready, int bitWidth);
    // Keeps the response of this fingerprint from now on when the stage has it ready (playing, among the recent
    // ones, or kept already); false when it has not, or when every place is taken.
    bool keep (std::uint64_t fingerprint);
    // Takes a response from makeReady to keep (keep() having found none of its fingerprint); gives it back when it
    // was made for another device rate or block size, or for none, or every place is taken.
    std::unique_ptr<Recent> addKept (std::unique_ptr<Recent> ready);
    // The bytes the kept response of this fingerprint takes (0 when none is kept).
    std::size_t keptMemoryBytes (std::uint64_t fingerprint) const noexcept;
    // Stops keeping every response whose fingerprint is not among `wanted`: their places go to `released`, for the
    // caller to delete once the lock is released. The one playing stays with the stage (its place goes, empty)
    // and goes among the recent ones when it is replaced.
    void releaseKept (const std::vector<std::uint64_t>& wanted, std::vector<std::unique_ptr<Recent>>& released);
    // The number of responses kept, and whether the one playing is one of them.
    int keptCount() const noexcept;
    bool playsKeptResponse() const noexcept { return currentKeptPlace >= 0; }

    // Where a response goes when the stage lets go of it (a newer one pushes it out of the recent ones, or a new
    // device makes them useless); null deletes it at once. The processor defers the deletion to the message thread,
    // which may then read the loaded response's samples outside the processor's lock. Gives back the one before.
    using Retire = std::function<void (std::unique_ptr<Recent>)>;
    Retire setRetire (Retire next) { return std::exchange (retire, std::move (next)); }

    // Forgets the audio heard so far (convolution and filter histories); the response and the targets stay.
    // No allocation.
    void clearHistory() noexcept;

    // Both channels worked, never one copied; for tests that compare the two ways.
    void setChannelSharing (bool shared) noexcept { twins.enabled = shared; }
    // True while the last block was worked on the first channel alone.
    bool sharesChannels() const noexcept { return twins.isSharing(); }

    // ---- the knobs and the switch, set while no block runs
    // The filters glide toward the frequencies (Hz); the level ramps to its gain over the next block.
    void setHiCutTarget (float hz) noexcept { hiCutTarget = hz; }
    void setLowCutTarget (float hz) noexcept { lowCutTarget = hz; }
    void setLevelGain (float linear) noexcept { levelGain.setGainLinear (linear); }
    float getHiCutTarget() const noexcept { return hiCutTarget; }
    float getLowCutTarget() const noexcept { return lowCutTarget; }
    float getLevelGain() const noexcept { return levelGain.getGainLinear(); }
    // Off, process() leaves the convolution out.
    void setEnabled (bool on) noexcept { enabled = on; }
    bool isEnabled() const noexcept { return enabled; }

    // ---- the response playing
    // As installed, at its own rate (null before the first), with that rate truncated and its bit width.
    const juce::AudioBuffer<float>* getLoadedBuffer() const noexcept { return loadedBuffer.get(); }
    int getSampleRate() const noexcept { return sampleRate; }
    int getBitWidth() const noexcept { return bitWidth; }
    // At the device rate, normalised; null until a response was converted.
    const juce::AudioBuffer<float>* getConvertedBuffer() const noexcept { return convertedBuffer.get(); }
    // The device rate and block size of the last preparation.
    float getHostSampleRate() const noexcept { return hostSampleRate; }
    int getBlockSize() const noexcept { return blockSize; }

    void setListener (IRDataLoadListener* next) noexcept { listener = next; }

private:
    // Tests look at the convolvers, the filters and the glides through this.
    friend struct IRLoaderInside;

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
    Retire retire;

    // The convolvers start afresh: the second channel's filters catch up with the first's if they were behind.
    void responseReplaced() noexcept;
    void followFirstChannelFilters() noexcept;

    // The response playing goes back to its place among the kept ones, or among the recent ones (the oldest is
    // retired), and the stage is left empty.
    void keepCurrentAsRecent();
    // Makes a recent or kept response the one playing, from silence; the one playing goes where
    // keepCurrentAsRecent puts it.
    void playRecent (int index);
    void playKept (int index);
    // Trades the response playing (buffers, convolvers, rate, fingerprint) with the entry's.
    void swapWithCurrent (Recent& entry) noexcept;
    void retireEntry (std::unique_ptr<Recent> entry);
    int freeKeptPlace() const noexcept;

    ChannelTwins twins;
    bool convolversAlike = true;
    float givenRate = 0.0f;                           // of the response playing, as passed to loadAudioSampleBuffer
    std::uint64_t currentFingerprint = 0;             // of the response playing
    std::unique_ptr<Recent> recent[RECENT_RESPONSES]; // newest first
    // A kept place holds its response, or, while that response plays, an empty entry (currentKeptPlace).
    std::unique_ptr<Recent> kept[KEPT_RESPONSES];
    int currentKeptPlace = -1;
    std::unique_ptr<Recent> spare; // an empty entry, reused before a new one is made

    JUCE_DECLARE_NON_COPYABLE (IRLoader)
};
