#include "shell/StandalonePluginHolder.h"

#include "shell/JackDeviceType.h"
#include "shell/SettingsComponent.h"

// ---- the host --------------------------------------------------------------------------------------------------

StandalonePluginHolder::StandalonePluginHolder (juce::PropertySet* s, ProcessorFactory factory)
    : settings (s), makeProcessor (std::move (factory))
{
    createPlugin();
}

StandalonePluginHolder::~StandalonePluginHolder()
{
    deletePlugin();

    if (settings != nullptr)
    {
        // Empty while the user never chose a setup, so the next start opens the default device again.
        const auto state = deviceManager.createStateXml();
        settings->setValue (KEY_AUDIO_SETUP, state != nullptr
                                                 ? state->toString (juce::XmlElement::TextFormat().singleLine())
                                                 : juce::String());
    }

    deviceManager.removeMidiInputDeviceCallback ({}, &player);
    deviceManager.removeAudioCallback (this);
}

void StandalonePluginHolder::createPlugin()
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    processor = makeProcessor ? makeProcessor() : std::make_unique<BrivonAmpPluginAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    processor->disableNonMainBuses();
    // Placeholders until a device runs; the player prepares the processor with the device's values.
    processor->setRateAndBufferSizeDetails (44100.0, 512);
}

void StandalonePluginHolder::deletePlugin()
{
    player.setProcessor (nullptr);
    processor = nullptr;
}

void StandalonePluginHolder::init (bool enableAudioInput, const juce::String& preferredDefaultDeviceName)
{
    deviceManager.addAudioCallback (this);
    deviceManager.addMidiInputDeviceCallback ({}, &player);

    const auto savedSetup = settings != nullptr ? settings->getXmlValue (KEY_AUDIO_SETUP) : nullptr;
    const int inputs = enableAudioInput ? processor->getMainBusNumInputChannels() : 0;
    const int outputs = processor->getMainBusNumOutputChannels();
    deviceError =
        deviceManager.initialise (inputs, outputs, savedSetup.get(), true, preferredDefaultDeviceName, nullptr);
    if (deviceError.isEmpty() && deviceManager.getCurrentAudioDevice() == nullptr)
        deviceError = "No audio device was found.";

    if (settings != nullptr)
    {
        juce::MemoryBlock state;
        if (decodeFilterState (settings->getValue (KEY_FILTER_STATE), state))
            processor->setStateInformation (state.getData(), (int) state.getSize());
    }

    // The player prepares the processor under its own lock, which the running device's callback waits for: that
    // costs the first blocks. Prepared here first, off that lock, with what the player will give it, the
    // player's own preparation finds nothing left to do.
    if (auto* device = deviceManager.getCurrentAudioDevice(); device != nullptr && device->isPlaying())
    {
        const int ins = device->getActiveInputChannels().countNumberOfSetBits();
        const int outs = device->getActiveOutputChannels().countNumberOfSetBits();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (ins));
        layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (outs));
        if (processor->checkBusesLayoutSupported (layout))
        {
            const double rate = device->getCurrentSampleRate();
            const int block = device->getCurrentBufferSizeSamples();
            processor->setPlayConfigDetails (ins, outs, rate, block);
            processor->prepareToPlay (rate, block);
        }
    }

    // From here on the device callback runs the processor (prepared first when the device runs).
    player.setProcessor (processor.get());
}

void StandalonePluginHolder::stopAndSaveState()
{
    player.setProcessor (nullptr);

    if (settings != nullptr && processor != nullptr)
    {
        juce::MemoryBlock state;
        processor->getStateInformation (state);
        settings->setValue (KEY_FILTER_STATE, state.toBase64Encoding());
    }
}

juce::String StandalonePluginHolder::takeDeviceError()
{
    auto error = deviceError;
    deviceError.clear();
    return error;
}

bool StandalonePluginHolder::decodeFilterState (const juce::String& text, juce::MemoryBlock& block)
{
    // JUCE's decoder trusts the count: it would allocate whatever the text claims, however short the text.
    const int dot = text.indexOfChar ('.');
    if (dot <= 0 || dot > 10)
        return false;

    const auto count = text.substring (0, dot);
    if (! count.containsOnly ("0123456789"))
        return false;
    const auto bytes = count.getLargeIntValue();
    if (bytes <= 0)
        return false;

    const auto groups = text.substring (dot + 1);
    if (! groups.containsOnly (".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+")
        || (juce::int64) groups.length() != (bytes * 8 + 5) / 6)
        return false;

    juce::MemoryBlock decoded;
    if (! decoded.fromBase64Encoding (text))
        return false;
    block = std::move (decoded);
    return true;
}

void StandalonePluginHolder::showAudioSettingsDialog()
{
    auto content = std::make_unique<SettingsComponent> (*this);
    content->setSize (500, 350);

    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = TRANS ("Audio Settings");
    options.dialogBackgroundColour = juce::Colour (0xff2e2e31);
    options.content.setOwned (content.release());
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.componentToCentreAround = nullptr;
    options.launchAsync();
}

// ---- device callbacks (audio device thread) --------------------------------------------------------------------

void StandalonePluginHolder::audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs,
                                                               float* const* outputs, int numOutputs, int numSamples,
                                                               const juce::AudioIODeviceCallbackContext& context)
{
    player.audioDeviceIOCallbackWithContext (inputs, numInputs, outputs, numOutputs, numSamples, context);
}

void StandalonePluginHolder::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    player.audioDeviceAboutToStart (device);
}

void StandalonePluginHolder::audioDeviceStopped()
{
    player.audioDeviceStopped();
    // Also when the device stops itself, on a thread of its own: the message thread looks at what is left.
    triggerAsyncUpdate();
}

// ---- a device that went away (message thread) ------------------------------------------------------------------

void StandalonePluginHolder::handleAsyncUpdate()
{
    // A stop that the device manager made (a new setup, the quit) leaves a running device or none.
    auto* device = deviceManager.getCurrentAudioDevice();
    if (device == nullptr || device->isPlaying())
        return;

    const auto why = "The audio device \"" + device->getName() + "\" (" + device->getTypeName() + ") has stopped.";
    // It will not play again: let go of it, so that choosing it in the audio settings makes it afresh. The setup
    // saved at the quit stays as the user chose it.
    deviceManager.closeAudioDevice();
    if (onDeviceLost)
        onDeviceLost (why);
}

void StandalonePluginHolder::DeviceManager::createAudioDeviceTypes (juce::OwnedArray<juce::AudioIODeviceType>& types)
{
    juce::AudioDeviceManager::createAudioDeviceTypes (types);
    JackDeviceType::wrapJackType (types);
}
