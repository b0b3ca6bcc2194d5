#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

// The framework's JACK device type, handing out its devices in a holder of its own: a device that stopped by itself
// is never deleted. When the JACK server goes away, libjack reports the shutdown to the framework's device more than
// once, from its own threads, and the framework's device handles each report itself; the last one can come after
// the host has let go of the device, so the device must still be there. Such a device is small and has nothing
// left to play: it stays for the rest of the process. Any other device is deleted as usual.
//
// It wraps whatever type it is given (tests give it their own); the host gives it the framework's JACK type.
class JackDeviceType : public juce::AudioIODeviceType, private juce::AudioIODeviceType::Listener
{
public:
    explicit JackDeviceType (std::unique_ptr<juce::AudioIODeviceType> inner);
    ~JackDeviceType() override;

    void scanForDevices() override { inner->scanForDevices(); }
    juce::StringArray getDeviceNames (bool wantInputNames) const override
    {
        return inner->getDeviceNames (wantInputNames);
    }
    int getDefaultDeviceIndex (bool forInput) const override { return inner->getDefaultDeviceIndex (forInput); }
    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override;
    bool hasSeparateInputsAndOutputs() const override { return inner->hasSeparateInputsAndOutputs(); }
    juce::AudioIODevice* createDevice (const juce::String& outputDeviceName,
                                       const juce::String& inputDeviceName) override;

    // Puts one of these around the framework's JACK type, where the list has one.
    static void wrapJackType (juce::OwnedArray<juce::AudioIODeviceType>& types);

    // How many devices that stopped by themselves this process keeps.
    static int getNumKeptDevices();

private:
    class Device;

    void audioDeviceListChanged() override { callDeviceChangeListeners(); }

    std::unique_ptr<juce::AudioIODeviceType> inner;
    bool keptDevice = false; // then the inner type stays too: a kept device may still call into it

    JUCE_DECLARE_NON_COPYABLE (JackDeviceType)
};
