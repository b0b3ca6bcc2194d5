#pragma once

// A test-only audio device type: one device whose thread calls the callback at a fixed rate and block size with a
// synthetic input (a 220 Hz sine on every input channel), so the host can be tested without a sound card. It
// notes what came out: the peak of the last block and whether every sample so far was a finite number. It can go
// away while it plays, as a JACK device does when its server quits.

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <cmath>
#include <vector>

struct TestDeviceSettings
{
    juce::Array<double> rates { 48000.0 };
    juce::Array<int> blockSizes { 256 };
    std::atomic<bool> failToOpen { false };
    std::atomic<bool> noDevices { false }; // as on a machine without a sound card
    int inputChannels = 2;                 // set before the device opens
    int outputChannels = 2;
    std::atomic<int> blocksRun { 0 };
    std::atomic<float> lastOutputPeak { 0.0f };
    std::atomic<bool> outputFinite { true };
    // The playing device stops by itself: from its own thread it tells its callback it stopped, then closes.
    std::atomic<bool> vanish { false };
    // Once, from its own thread, it tells its callback it stopped and starts again, as the framework's JACK device
    // does when its ports are connected anew.
    std::atomic<bool> restart { false };
    std::atomic<int> liveDevices { 0 };
};

class TestAudioDevice : public juce::AudioIODevice, private juce::Thread
{
public:
    TestAudioDevice (const juce::String& name, TestDeviceSettings& s)
        : juce::AudioIODevice (name, "Test"), juce::Thread ("test audio device"), settings (s)
    {
        ++settings.liveDevices;
    }

    ~TestAudioDevice() override
    {
        close();
        --settings.liveDevices;
    }

    juce::StringArray getOutputChannelNames() override { return names ("Out ", settings.outputChannels); }
    juce::StringArray getInputChannelNames() override { return names ("In ", settings.inputChannels); }
    juce::Array<double> getAvailableSampleRates() override { return settings.rates; }
    juce::Array<int> getAvailableBufferSizes() override { return settings.blockSizes; }
    int getDefaultBufferSize() override { return settings.blockSizes.getFirst(); }

    juce::String open (const juce::BigInteger& ins, const juce::BigInteger& outs, double rate, int block) override
    {
        close();
        if (settings.failToOpen)
            return "The test device refused to open.";
        inputs = ins;
        inputs.setRange (settings.inputChannels, inputs.getHighestBit() + 1, false);
        outputs = outs;
        outputs.setRange (settings.outputChannels, outputs.getHighestBit() + 1, false);
        sampleRate = rate > 0 ? rate : settings.rates.getFirst();
        blockSize = block > 0 ? block : settings.blockSizes.getFirst();
        isOpened = true;
        return {};
    }

    void close() override
    {
        stop();
        isOpened = false;
    }

    bool isOpen() override { return isOpened; }

    void start (juce::AudioIODeviceCallback* newCallback) override
    {
        if (! isOpened || newCallback == nullptr || callback != nullptr)
            return;
        newCallback->audioDeviceAboutToStart (this);
        callback = newCallback;
        startThread();
    }

    void stop() override
    {
        stopThread (5000); // also one that ended by itself
        if (auto* old = callback.exchange (nullptr))
            old->audioDeviceStopped();
    }

    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return blockSize; }
    double getCurrentSampleRate() override { return sampleRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return outputs; }
    juce::BigInteger getActiveInputChannels() const override { return inputs; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    static juce::StringArray names (const juce::String& prefix, int count)
    {
        juce::StringArray result;
        for (int c = 1; c <= count; ++c)
            result.add (prefix + juce::String (c));
        return result;
    }

    void run() override
    {
        const int numIns = inputs.countNumberOfSetBits(), numOuts = outputs.countNumberOfSetBits();
        juce::AudioBuffer<float> in (juce::jmax (1, numIns), blockSize), out (juce::jmax (1, numOuts), blockSize);
        std::vector<const float*> inPointers;
        std::vector<float*> outPointers;
        for (int c = 0; c < numIns; ++c)
            inPointers.push_back (in.getReadPointer (c));
        for (int c = 0; c < numOuts; ++c)
            outPointers.push_back (out.getWritePointer (c));

        const double blockMs = 1000.0 * blockSize / sampleRate;
        double next = juce::Time::getMillisecondCounterHiRes();
        double phase = 0.0;
        while (! threadShouldExit())
        {
            if (settings.vanish)
            {
                if (auto* old = callback.exchange (nullptr))
                    old->audioDeviceStopped();
                isOpened = false;
                return;
            }
            if (settings.restart.exchange (false))
            {
                callback.load()->audioDeviceStopped();
                callback.load()->audioDeviceAboutToStart (this);
            }

            for (int i = 0; i < blockSize; ++i, phase += 220.0 / sampleRate)
                for (int c = 0; c < numIns; ++c)
                    in.setSample (c, i, 0.25f * (float) std::sin (juce::MathConstants<double>::twoPi * phase));

            callback.load()->audioDeviceIOCallbackWithContext (inPointers.data(), numIns, outPointers.data(), numOuts,
                                                               blockSize, {});
            float peak = 0.0f;
            for (int c = 0; c < numOuts; ++c)
                for (int i = 0; i < blockSize; ++i)
                {
                    const float x = out.getSample (c, i);
                    if (! std::isfinite (x))
                        settings.outputFinite = false;
                    peak = juce::jmax (peak, std::abs (x));
                }
            settings.lastOutputPeak = peak;
            ++settings.blocksRun;

            next += blockMs;
            const double remaining = next - juce::Time::getMillisecondCounterHiRes();
            if (remaining > 0)
                wait ((int) remaining + 1);
        }
    }

    TestDeviceSettings& settings;
    std::atomic<juce::AudioIODeviceCallback*> callback { nullptr };
    juce::BigInteger inputs, outputs;
    double sampleRate = 0;
    int blockSize = 0;
    std::atomic<bool> isOpened { false };
};

class TestAudioDeviceType : public juce::AudioIODeviceType
{
public:
    explicit TestAudioDeviceType (TestDeviceSettings& s) : juce::AudioIODeviceType ("Test"), settings (s) {}

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool) const override
    {
        return settings.noDevices ? juce::StringArray() : juce::StringArray ("Test Device");
    }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool) const override { return device != nullptr ? 0 : -1; }
    bool hasSeparateInputsAndOutputs() const override { return false; }

    juce::AudioIODevice* createDevice (const juce::String& outputName, const juce::String& inputName) override
    {
        const auto name = outputName.isNotEmpty() ? outputName : inputName;
        return name == "Test Device" ? new TestAudioDevice (name, settings) : nullptr;
    }

private:
    TestDeviceSettings& settings;
};
