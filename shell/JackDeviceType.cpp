/*
 * Stands between a wrapped audio device and its callback to notice a stop that nobody asked for.
 * start() stores the caller's callback and registers the wrapper in its place, so the inner
 * device's reports arrive here first and are then passed on. stop() and close() raise a flag
 * around the inner call; a stop reported while that flag is down marks the device. The destructor
 * hands a marked device to a process-wide list instead of deleting it, and its type joins the list
 * when the type object goes. The type object must outlive its devices, because a device's
 * destructor writes to it.
 */
#include "shell/JackDeviceType.h"

#include <atomic>
#include <vector>

namespace
{
// Never deleted, so that what it holds is still there for libjack's threads, up to the process's very end.
struct Kept
{
    std::vector<juce::AudioIODevice*> devices;
    std::vector<juce::AudioIODeviceType*> types;
};

// A static pointer rather than a static object: exit would run the object's destructor, but a
// pointer has none.
Kept& kept()
{
    static auto* const all = new Kept();
    return *all;
}
} // namespace

// The inner device's callback: everything it reports goes to the device manager's callback as this device's own.
class JackDeviceType::Device : public juce::AudioIODevice, private juce::AudioIODeviceCallback
{
public:
    // The base class is initialised before `inner`, so the names are read while `device` still
    // owns the object. A null device would be dereferenced here; createDevice() checks first.
    Device (std::unique_ptr<juce::AudioIODevice> device, JackDeviceType& type)
        : juce::AudioIODevice (device->getName(), device->getTypeName()), inner (std::move (device)), owner (type)
    {
    }

    ~Device() override
    {
        // The lists in kept() have no lock, so they are meant to be touched from the message
        // thread alone.
        JUCE_ASSERT_MESSAGE_THREAD
        if (stoppedByItself)
        {
            // Tells ~JackDeviceType() to keep the inner type too. After release() `inner` is
            // empty, so destroying the member deletes nothing.
            owner.keptDevice = true;
            kept().devices.push_back (inner.release());
        }
    }

    juce::AudioIODevice& getInner() noexcept { return *inner; }

    juce::StringArray getOutputChannelNames() override { return inner->getOutputChannelNames(); }
    juce::StringArray getInputChannelNames() override { return inner->getInputChannelNames(); }
    juce::Array<double> getAvailableSampleRates() override { return inner->getAvailableSampleRates(); }
    juce::Array<int> getAvailableBufferSizes() override { return inner->getAvailableBufferSizes(); }
    int getDefaultBufferSize() override { return inner->getDefaultBufferSize(); }

    juce::String open (const juce::BigInteger& inputs, const juce::BigInteger& outputs, double rate, int block) override
    {
        return inner->open (inputs, outputs, rate, block);
    }

    void close() override
    {
        // The inner device may report its stop from within close(). Without the flag that report
        // would count as a stop of its own, and an ordinary device would be kept for good.
        stopping = true;
        inner->close();
        stopping = false;
    }

    bool isOpen() override { return inner->isOpen(); }

    void start (juce::AudioIODeviceCallback* callback) override
    {
        // Handled as a stop, so `target` never returns to null once it has been set.
        if (callback == nullptr)
        {
            stop();
            return;
        }
        // Stored before the inner start, which may report audioDeviceAboutToStart() at once and
        // must find the callback by then.
        target = callback;
        inner->start (this);
    }

    void stop() override
    {
        stopping = true;
        inner->stop();
        stopping = false;
    }

    bool isPlaying() override { return inner->isPlaying(); }
    juce::String getLastError() override { return inner->getLastError(); }
    int getCurrentBufferSizeSamples() override { return inner->getCurrentBufferSizeSamples(); }
    double getCurrentSampleRate() override { return inner->getCurrentSampleRate(); }
    int getCurrentBitDepth() override { return inner->getCurrentBitDepth(); }
    juce::BigInteger getActiveOutputChannels() const override { return inner->getActiveOutputChannels(); }
    juce::BigInteger getActiveInputChannels() const override { return inner->getActiveInputChannels(); }
    int getOutputLatencyInSamples() override { return inner->getOutputLatencyInSamples(); }
    int getInputLatencyInSamples() override { return inner->getInputLatencyInSamples(); }
    bool hasControlPanel() const override { return inner->hasControlPanel(); }
    bool showControlPanel() override { return inner->showControlPanel(); }
    bool setAudioPreprocessingEnabled (bool enabled) override { return inner->setAudioPreprocessingEnabled (enabled); }
    int getXRunCount() const noexcept override { return inner->getXRunCount(); }

private:
    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs,
                                           int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override
    {
        // No null check, unlike the other callbacks: the inner device gets this object only in
        // start(), after a non-null target is stored.
        target.load (std::memory_order_relaxed)
            ->audioDeviceIOCallbackWithContext (inputs, numInputs, outputs, numOutputs, numSamples, context);
    }

    // Passes on this wrapper, not the inner device, so the callback sees the same device that it
    // was started on.
    void audioDeviceAboutToStart (juce::AudioIODevice*) override
    {
        // Also a restart of its own (the framework's JACK device restarts when its ports are connected anew).
        stoppedByItself = false;
        if (auto* callback = target.load())
            callback->audioDeviceAboutToStart (this);
    }

    // A vanished server leaves the mark set, and the device is kept; a restart sets it here and
    // clears it in audioDeviceAboutToStart(), so the device is deleted as usual. A later stop() or
    // close() does not clear the mark.
    void audioDeviceStopped() override
    {
        // Not asked for here: the device's own thread (a JACK server that went away) or a restart of its own.
        if (! stopping)
            stoppedByItself = true;
        if (auto* callback = target.load())
            callback->audioDeviceStopped();
    }

    void audioDeviceError (const juce::String& message) override
    {
        if (auto* callback = target.load())
            callback->audioDeviceError (message);
    }

    std::unique_ptr<juce::AudioIODevice> inner;
    JackDeviceType& owner;
    std::atomic<juce::AudioIODeviceCallback*> target { nullptr };
    // Atomic because reports can come on the device's threads while stop() or close() runs on
    // another.
    std::atomic<bool> stopping { false }, stoppedByItself { false };

    JUCE_DECLARE_NON_COPYABLE (Device)
};

JackDeviceType::JackDeviceType (std::unique_ptr<juce::AudioIODeviceType> type)
    : juce::AudioIODeviceType (type->getTypeName()), inner (std::move (type))
{
    inner->addListener (this);
}

JackDeviceType::~JackDeviceType()
{
    // Must come first: a kept inner type outlives this object and would otherwise still hold a
    // pointer to it.
    inner->removeListener (this);
    if (keptDevice)
        kept().types.push_back (inner.release());
}

int JackDeviceType::getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const
{
    // The inner type made the inner device and has not seen the wrapper, so it is asked about the
    // former. Null fails the cast and goes on as null.
    if (auto* own = dynamic_cast<Device*> (device))
        return inner->getIndexOfDevice (&own->getInner(), asInput);
    return inner->getIndexOfDevice (device, asInput);
}

juce::AudioIODevice* JackDeviceType::createDevice (const juce::String& outputDeviceName,
                                                   const juce::String& inputDeviceName)
{
    auto* device = inner->createDevice (outputDeviceName, inputDeviceName);
    return device != nullptr ? new Device (std::unique_ptr<juce::AudioIODevice> (device), *this) : nullptr;
}

// The wrapper carries the same type name, so the cast is what stops a second call from wrapping it
// again. The `false` keeps set() from deleting the old entry, which the wrapper now owns.
void JackDeviceType::wrapJackType (juce::OwnedArray<juce::AudioIODeviceType>& types)
{
    for (int i = 0; i < types.size(); ++i)
        if (auto* type = types[i]; type->getTypeName() == "JACK" && dynamic_cast<JackDeviceType*> (type) == nullptr)
            types.set (i, new JackDeviceType (std::unique_ptr<juce::AudioIODeviceType> (type)), false);
}

int JackDeviceType::getNumKeptDevices()
{
    JUCE_ASSERT_MESSAGE_THREAD
    return (int) kept().devices.size();
}
