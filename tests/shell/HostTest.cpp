// The standalone host on a test-only audio device: the order of restoring, preparing, playing, detaching and saving;
// MIDI reaching the block function; the settings it writes and reads back; running with no usable device, and a
// device that goes away; the audio settings dialog on a device that makes it scroll. The signals that ask the
// program to quit.

#include "ColourContrast.h"
#include "MessageLoop.h"
#include "TestAudioDevice.h"

#include "editor/look/BrivonLookAndFeel.h"
#include "shell/BVStandaloneApp.h"
#include "shell/BVStandaloneFilterWindow.h"
#include "shell/JackDeviceType.h"
#include "shell/QuitSignals.h"
#include "shell/SettingsComponent.h"
#include "shell/StandalonePluginHolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
// The program's processor, telling what the host does to it and whether the player held it at that moment.
class RecordingProcessor : public BrivonAmpPluginAudioProcessor
{
public:
    void setStateInformation (const void* data, int size) override
    {
        note ("setState");
        BrivonAmpPluginAudioProcessor::setStateInformation (data, size);
    }

    void getStateInformation (juce::MemoryBlock& block) override
    {
        note ("getState");
        BrivonAmpPluginAudioProcessor::getStateInformation (block);
    }

    void prepareToPlay (double rate, int block) override
    {
        note ("prepare " + std::to_string ((int) rate) + "/" + std::to_string (block));
        BrivonAmpPluginAudioProcessor::prepareToPlay (rate, block);
    }

    void releaseResources() override
    {
        note ("release");
        BrivonAmpPluginAudioProcessor::releaseResources();
    }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        midiEvents += midi.getNumEvents();
        lastBlockSamples = buffer.getNumSamples();
        ++blocks;
        BrivonAmpPluginAudioProcessor::processBlock (buffer, midi);
    }
    using BrivonAmpPluginAudioProcessor::processBlock;

    std::vector<std::string> events()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return log;
    }

    juce::AudioProcessorPlayer* player = nullptr; // set by the test once the holder exists
    std::atomic<int> blocks { 0 };
    std::atomic<int> midiEvents { 0 };
    std::atomic<int> lastBlockSamples { 0 };

private:
    // "<event> playing" while the player holds this processor, "<event> detached" otherwise.
    void note (const std::string& event)
    {
        const bool playing = player != nullptr && player->getCurrentProcessor() == this;
        const std::lock_guard<std::mutex> guard (lock);
        log.push_back (event + (playing ? " playing" : " detached"));
    }

    std::mutex lock;
    std::vector<std::string> log;
};

template <typename Check>
bool waitUntil (Check check, int timeoutMs = 20000)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (! check())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    return true;
}

int indexOf (const std::vector<std::string>& events, const std::string& event)
{
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i] == event)
            return (int) i;
    return -1;
}

int countStartingWith (const std::vector<std::string>& events, const std::string& prefix)
{
    int count = 0;
    for (const auto& event : events)
        count += event.rfind (prefix, 0) == 0 ? 1 : 0;
    return count;
}

// A state block of a processor whose output gain differs from the default one.
juce::String savedState (float outputGain)
{
    BrivonAmpPluginAudioProcessor source;
    source.getCurrentState().outputGain = outputGain;
    juce::MemoryBlock block;
    source.getStateInformation (block);
    return block.toBase64Encoding();
}

class HostTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { juce::MessageManager::getInstance(); } // this thread is the message thread

    // A holder on the test device only; init is left to the test.
    std::unique_ptr<StandalonePluginHolder> makeHolder (juce::PropertySet* settings)
    {
        auto holder =
            std::make_unique<StandalonePluginHolder> (settings, [] { return std::make_unique<RecordingProcessor>(); });
        holder->deviceManager.addAudioDeviceType (std::make_unique<TestAudioDeviceType> (device));
        recorder (*holder).player = &holder->player;
        return holder;
    }

    static RecordingProcessor& recorder (StandalonePluginHolder& holder)
    {
        return static_cast<RecordingProcessor&> (*holder.processor);
    }

    // Starts the host and waits until its processor has run `blocks` device blocks.
    static RecordingProcessor& start (StandalonePluginHolder& holder, int blocks)
    {
        holder.init (true, {});
        auto& processor = recorder (holder);
        EXPECT_TRUE (waitUntil ([&] { return processor.blocks >= blocks; }));
        return processor;
    }

    // A start's first two steps on the processor, both before the player holds it: the saved state is restored,
    // then the processor is prepared with the device's rate and block size.
    static void expectRestoredThenPrepared (RecordingProcessor& processor, const std::string& preparation)
    {
        const auto events = processor.events();
        ASSERT_GE (events.size(), 2u);
        EXPECT_EQ (events[0], "setState detached");
        EXPECT_EQ (events[1], preparation);
    }

    TestDeviceSettings device;
};

TEST_F (HostTest, TheSavedStateIsRestoredBeforePlayingAndTheDevicesRateAndBlockReachThePreparation)
{
    device.rates = { 96000.0 };
    device.blockSizes = { 128 };
    juce::PropertySet settings;
    settings.setValue (KEY_FILTER_STATE, savedState (-6.5f));

    auto holder = makeHolder (&settings);
    auto& processor = start (*holder, 5);

    expectRestoredThenPrepared (processor, "prepare 96000/128 detached");
    EXPECT_FLOAT_EQ (processor.getCurrentState().outputGain, -6.5f);
    EXPECT_EQ (holder->player.getCurrentProcessor(), &processor);
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    EXPECT_TRUE (holder->takeDeviceError().isEmpty());
}

TEST_F (HostTest, MidiArrivingFromAnInputReachesTheBlockFunction)
{
    auto holder = makeHolder (nullptr);
    auto& processor = start (*holder, 3);

    // The player is the host's MIDI callback for every enabled input; deliver as an input's thread would.
    std::thread midiInput ([&] {
        const auto now = juce::Time::getMillisecondCounterHiRes() * 0.001;
        holder->player.handleIncomingMidiMessage (nullptr, juce::MidiMessage::noteOn (1, 60, 0.8f).withTimeStamp (now));
        holder->player.handleIncomingMidiMessage (nullptr, juce::MidiMessage::noteOff (1, 60).withTimeStamp (now));
    });
    midiInput.join();

    EXPECT_TRUE (waitUntil ([&] { return processor.midiEvents >= 2; }));
}

TEST_F (HostTest, QuittingDetachesTheProcessorBeforeItsStateIsSaved)
{
    juce::PropertySet settings;
    auto holder = makeHolder (&settings);
    auto& processor = start (*holder, 3);
    processor.editState ([] (PluginState& state) { state.inputGain = 4.25f; });

    holder->stopAndSaveState();

    const auto events = processor.events();
    const int released = indexOf (events, "release detached");
    const int saved = indexOf (events, "getState detached");
    ASSERT_GE (released, 0);
    ASSERT_GE (saved, 0);
    EXPECT_LT (released, saved);
    EXPECT_EQ (indexOf (events, "getState playing"), -1);

    const int blocksAtDetach = processor.blocks;
    const int deviceBlocks = device.blocksRun;
    ASSERT_TRUE (waitUntil ([&] { return device.blocksRun > deviceBlocks + 3; }));
    EXPECT_EQ (processor.blocks, blocksAtDetach); // the device runs on, the processor no longer

    juce::MemoryBlock expected, stored;
    processor.getStateInformation (expected);
    ASSERT_TRUE (StandalonePluginHolder::decodeFilterState (settings.getValue (KEY_FILTER_STATE), stored));
    EXPECT_EQ (stored, expected);

    holder = nullptr;
    // No device setup was ever chosen: stored empty, so the next start opens the default device.
    EXPECT_TRUE (settings.containsKey (KEY_AUDIO_SETUP));
    EXPECT_EQ (settings.getValue (KEY_AUDIO_SETUP), "");
}

TEST_F (HostTest, TheStandaloneSettingsFileKeepsTheChosenDeviceSetupAndTheStateBetweenRuns)
{
    device.rates = { 48000.0, 96000.0 };
    device.blockSizes = { 256, 128 }; // the defaults come first
    const auto options = StandaloneFilterApp::getStandaloneSettingsOptions();
    const auto file = options.getDefaultFile();
    ASSERT_TRUE (file.isAChildOf (juce::File (juce::CharPointer_UTF8 (std::getenv ("HOME")))));
    EXPECT_EQ (file.getFileName(), "TonzikAmpStandalone.settings");
    EXPECT_EQ (file.getParentDirectory().getFileName(), "TonzikAmp");
    file.deleteFile();

    juce::MemoryBlock firstState;
    {
        AppProperties properties (file, options);
        auto holder = makeHolder (properties.getUserSettings());
        holder->init (true, {});
        auto setup = holder->deviceManager.getAudioDeviceSetup();
        EXPECT_EQ (setup.sampleRate, 48000.0);
        setup.sampleRate = 96000.0;
        setup.bufferSize = 128;
        ASSERT_TRUE (holder->deviceManager.setAudioDeviceSetup (setup, true).isEmpty());
        holder->processor->editState ([] (PluginState& state) { state.outputGain = -3.0f; });

        holder->stopAndSaveState();
        holder->processor->getStateInformation (firstState);
        holder = nullptr;
        const auto written = properties.getUserSettings()->getValue (KEY_AUDIO_SETUP);
        EXPECT_TRUE (written.startsWith (R"(<?xml version="1.0" encoding="UTF-8"?>)")) << written;
        EXPECT_FALSE (written.containsChar ('\n'));
        ASSERT_TRUE (properties.saveIfNeeded());
    }

    // JUCE's settings format keeps an XML value as an element of its own, so it reads back without the header.
    AppProperties reread (file, options);
    auto* settings = reread.getUserSettings();
    const auto xml = settings->getXmlValue (KEY_AUDIO_SETUP);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("deviceType"), "Test");
    EXPECT_EQ (xml->getDoubleAttribute ("audioDeviceRate"), 96000.0);
    EXPECT_EQ (xml->getIntAttribute ("audioDeviceBufferSize"), 128);

    juce::MemoryBlock storedState;
    ASSERT_TRUE (StandalonePluginHolder::decodeFilterState (settings->getValue (KEY_FILTER_STATE), storedState));
    EXPECT_EQ (storedState, firstState);

    // The next run opens the saved setup and starts from the saved sound.
    auto holder = makeHolder (settings);
    auto& processor = start (*holder, 1);
    expectRestoredThenPrepared (processor, "prepare 96000/128 detached");
    EXPECT_FLOAT_EQ (processor.getCurrentState().outputGain, -3.0f);
}

TEST_F (HostTest, WithoutAUsableDeviceTheHostRunsSilentTellsWhyOnceAndPlaysOnceADeviceIsChosen)
{
    for (const bool noDevices : { false, true })
    {
        SCOPED_TRACE (noDevices ? "no device at all" : "the device fails to open");
        device.failToOpen = ! noDevices;
        device.noDevices = noDevices;
        auto holder = makeHolder (nullptr);
        holder->init (true, {});
        auto& processor = recorder (*holder);

        EXPECT_EQ (holder->deviceManager.getCurrentAudioDevice(), nullptr);
        const auto error = holder->takeDeviceError();
        EXPECT_TRUE (noDevices ? error == "No audio device was found." : error.contains ("refused to open")) << error;
        EXPECT_TRUE (holder->takeDeviceError().isEmpty()); // told once
        EXPECT_EQ (holder->player.getCurrentProcessor(), &processor);
        EXPECT_EQ (countStartingWith (processor.events(), "prepare"), 0); // nothing to prepare for

        // The user picks the device in the audio settings dialog: it starts and the player prepares the processor.
        device.failToOpen = false;
        device.noDevices = false;
        holder->deviceManager.setCurrentAudioDeviceType ("Test", true);
        juce::AudioDeviceManager::AudioDeviceSetup setup;
        setup.outputDeviceName = setup.inputDeviceName = "Test Device";
        setup.useDefaultInputChannels = setup.useDefaultOutputChannels = true;
        ASSERT_TRUE (holder->deviceManager.setAudioDeviceSetup (setup, true).isEmpty());
        EXPECT_TRUE (waitUntil ([&] { return processor.blocks > 2; }));
        EXPECT_GE (indexOf (processor.events(), "prepare 48000/256 detached"), 0);
    }
}

TEST_F (HostTest, TheAudioSettingsScrollDownToTheMidiInputsWithAScrollBarThatShows)
{
    // Eight channels each way make the device's part of the selector tall: it no longer fits above OK.
    device.inputChannels = 8;
    device.outputChannels = 8;
    auto holder = makeHolder (nullptr);
    start (*holder, 1);

    BrivonLookAndFeel look; // the program's, which the editor installs for every window
    juce::LookAndFeel::setDefaultLookAndFeel (&look);
    {
        StandalonePluginHolder::SettingsComponent dialog (*holder);
        dialog.setSize (500, 350);
        auto& selector = dialog.getDeviceSelector();
        auto& viewport = dialog.getViewport();
        juce::ListBox* midiInputs = nullptr;
        for (auto* child : selector.getChildren())
            if (auto* list = dynamic_cast<juce::ListBox*> (child))
                midiInputs = list;
        ASSERT_NE (midiInputs, nullptr);
        EXPECT_EQ (viewport.getBounds(), juce::Rectangle<int> (-20, 0, 500, 295));
        EXPECT_GT (selector.getHeight(), viewport.getHeight());
        EXPECT_LE (midiInputs->getBottom(), selector.getHeight());

        // The scroll bar tells that the list is further down: its thumb stands out from the dialog's grey.
        auto& bar = viewport.getVerticalScrollBar();
        ASSERT_TRUE (bar.isVisible());
        const juce::Colour fill (0xff2e2e31);
        const auto picture = dialog.createComponentSnapshot (dialog.getLocalBounds());
        EXPECT_GE (contrastOf (mostContrasting (picture, dialog.getLocalArea (&bar, bar.getLocalBounds()), fill), fill),
                   2.0);

        // Scrolled to its end, the whole list is in view.
        viewport.setViewPosition (0, 100000);
        EXPECT_LE (viewport.getViewArea().getY(), midiInputs->getY());
        EXPECT_GE (viewport.getViewArea().getBottom(), midiInputs->getBottom());
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

TEST_F (HostTest, ADeviceThatGoesAwayIsToldOnceItsMetersFallAndItCanBeChosenAgain)
{
    device.rates = { 48000.0, 96000.0 };
    juce::PropertySet settings;
    auto holder = makeHolder (&settings);
    juce::StringArray told;
    holder->onDeviceLost = [&] (const juce::String& why) {
        EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
        told.add (why);
    };
    auto& processor = start (*holder, 5);

    // Stops that the device manager makes itself are no loss: a new rate chosen in the audio settings.
    auto setup = holder->deviceManager.getAudioDeviceSetup();
    setup.sampleRate = 96000.0;
    ASSERT_TRUE (holder->deviceManager.setAudioDeviceSetup (setup, true).isEmpty());
    ASSERT_TRUE (testloop::deliverPosted());
    EXPECT_TRUE (told.isEmpty());

    for (int loss = 1; loss <= 2; ++loss)
    {
        SCOPED_TRACE ("loss " + std::to_string (loss));
        ASSERT_TRUE (waitUntil ([&] { return processor.getInputLevel() > 0.0f && processor.getOutputLevel() > 0.0f; }));

        device.vanish = true;
        ASSERT_TRUE (testloop::runUntil ([&] { return told.size() >= loss; }));
        ASSERT_TRUE (testloop::deliverPosted());
        ASSERT_EQ (told.size(), loss); // once for each loss
        EXPECT_EQ (told[loss - 1], "The audio device \"Test Device\" (Test) has stopped.");
        // The dead device is let go, so that choosing it again makes it afresh.
        EXPECT_EQ (holder->deviceManager.getCurrentAudioDevice(), nullptr);
        // No block comes any more: the meters fall instead of keeping the last one.
        EXPECT_EQ (processor.getInputLevel(), 0.0f);
        EXPECT_EQ (processor.getOutputLevel(), 0.0f);

        // The user chooses it again in the audio settings, and it plays.
        device.vanish = false;
        ASSERT_TRUE (holder->deviceManager.setAudioDeviceSetup (setup, true).isEmpty());
        const int blocks = processor.blocks;
        EXPECT_TRUE (waitUntil ([&] { return processor.blocks > blocks + 3; }));
    }

    // The setup the user chose is kept for the next start.
    holder->stopAndSaveState();
    holder = nullptr;
    const auto saved = settings.getXmlValue (KEY_AUDIO_SETUP);
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getStringAttribute ("audioOutputDeviceName"), "Test Device");
    EXPECT_EQ (saved->getDoubleAttribute ("audioDeviceRate"), 96000.0);
}

TEST_F (HostTest, AJackDeviceThatStoppedByItselfOutlivesTheHostAndOthersAreDeleted)
{
    // The host's JACK type, around the test device: when the server goes away, libjack may still report that to
    // the device after the host has let go of it.
    auto holder =
        std::make_unique<StandalonePluginHolder> (nullptr, [] { return std::make_unique<RecordingProcessor>(); });
    holder->deviceManager.addAudioDeviceType (
        std::make_unique<JackDeviceType> (std::make_unique<TestAudioDeviceType> (device)));
    recorder (*holder).player = &holder->player;
    int told = 0;
    holder->onDeviceLost = [&] (const juce::String&) { ++told; };
    auto& processor = start (*holder, 3);
    ASSERT_NE (holder->deviceManager.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (holder->deviceManager.getCurrentAudioDevice()->getTypeName(), "Test");
    const int keptBefore = JackDeviceType::getNumKeptDevices();

    device.vanish = true;
    ASSERT_TRUE (testloop::runUntil ([&] { return told == 1; }));
    EXPECT_EQ (holder->deviceManager.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (JackDeviceType::getNumKeptDevices(), keptBefore + 1);
    EXPECT_EQ (device.liveDevices, 1);

    // Chosen again: a new device, which plays.
    device.vanish = false;
    juce::AudioDeviceManager::AudioDeviceSetup setup;
    setup.outputDeviceName = setup.inputDeviceName = "Test Device";
    setup.useDefaultInputChannels = setup.useDefaultOutputChannels = true;
    ASSERT_TRUE (holder->deviceManager.setAudioDeviceSetup (setup, true).isEmpty());
    EXPECT_EQ (device.liveDevices, 2);
    int blocks = processor.blocks;
    ASSERT_TRUE (waitUntil ([&] { return processor.blocks > blocks + 3; }));

    // A restart of its own is no loss: nothing said, it plays on, and it goes with the host.
    device.restart = true;
    ASSERT_TRUE (waitUntil ([&] { return ! device.restart; }));
    blocks = processor.blocks;
    ASSERT_TRUE (waitUntil ([&] { return processor.blocks > blocks + 3; }));
    ASSERT_TRUE (testloop::deliverPosted());
    EXPECT_EQ (told, 1);
    ASSERT_NE (holder->deviceManager.getCurrentAudioDevice(), nullptr);
    EXPECT_TRUE (holder->deviceManager.getCurrentAudioDevice()->isPlaying());

    holder = nullptr;
    EXPECT_EQ (device.liveDevices, 1);
    EXPECT_EQ (JackDeviceType::getNumKeptDevices(), keptBefore + 1);
}

TEST_F (HostTest, AMonoDeviceRunsTheChainOnItsOneChannel)
{
    device.inputChannels = 1;
    device.outputChannels = 1;
    auto holder = makeHolder (nullptr);
    auto& processor = start (*holder, 5);

    EXPECT_EQ (processor.getTotalNumInputChannels(), 1);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 1);
    processor.editState ([&] (PluginState&) {
        // Stages on a mono output process their first channel only.
        EXPECT_EQ (processor.getCabinet().getChannelState(), 2);
        EXPECT_EQ (processor.getDelay()->getChannelState(), 2);
        EXPECT_EQ (processor.getReverb()->getChannelState(), 2);
    });
    // The device's one output carries the processed sine.
    EXPECT_TRUE (waitUntil ([&] { return device.lastOutputPeak > 1e-3f; }));
    EXPECT_TRUE (device.outputFinite);
}

TEST_F (HostTest, ASavedSetupNamingADeviceThatIsGoneOpensTheDefaultDeviceAndPlays)
{
    juce::PropertySet settings;
    settings.setValue (KEY_AUDIO_SETUP, R"(<DEVICESETUP deviceType="Test" audioOutputDeviceName="Unplugged Box")"
                                        R"( audioInputDeviceName="Unplugged Box" audioDeviceRate="96000"/>)");
    auto holder = makeHolder (&settings);
    auto& processor = start (*holder, 5);

    auto* current = holder->deviceManager.getCurrentAudioDevice();
    ASSERT_NE (current, nullptr);
    EXPECT_EQ (current->getName(), "Test Device");
    EXPECT_TRUE (holder->takeDeviceError().isEmpty());
    EXPECT_GE (indexOf (processor.events(), "prepare 48000/256 detached"), 0);
    EXPECT_TRUE (waitUntil ([&] { return device.lastOutputPeak > 1e-3f; }));
    EXPECT_TRUE (device.outputFinite);
}

TEST_F (HostTest, ARateChangeWhilePlayingPreparesTheChainAgainAndPlaysAtTheNewRate)
{
    device.rates = { 48000.0, 96000.0 };
    device.blockSizes = { 256, 128 };
    auto holder = makeHolder (nullptr);
    auto& processor = start (*holder, 5);

    auto setup = holder->deviceManager.getAudioDeviceSetup();
    setup.sampleRate = 96000.0;
    setup.bufferSize = 128;
    ASSERT_TRUE (holder->deviceManager.setAudioDeviceSetup (setup, true).isEmpty());
    const int before = processor.blocks;
    ASSERT_TRUE (waitUntil ([&] { return processor.blocks > before + 20; }));

    EXPECT_GE (indexOf (processor.events(), "prepare 96000/128 detached"), 0);
    EXPECT_EQ (processor.lastBlockSamples, 128);
    processor.editState ([&] (PluginState&) {
        // Every stage runs at the device's new rate, and the user response is converted for it.
        EXPECT_EQ (processor.getSampleRate(), 96000.0);
        EXPECT_EQ (processor.getAmplifier()->getSamplerate(), 96000.0f);
        EXPECT_EQ (processor.getCabinet().sampleRate, 96000.0f);
        EXPECT_EQ (processor.getIRLoader().getHostSampleRate(), 96000.0f);
        EXPECT_EQ (processor.getIRLoader().getBlockSize(), 128);
    });
    EXPECT_TRUE (waitUntil ([&] { return device.lastOutputPeak > 1e-3f; }));
    EXPECT_TRUE (device.outputFinite);
}

TEST_F (HostTest, ASavedStateIsDecodedOnlyWhenItsByteCountFitsItsText)
{
    juce::MemoryBlock bytes;
    for (int i = 0; i < 7; ++i)
        bytes.append ("\x01\x7f\x80\xff\x00\x55\xaa" + i, 1);
    const auto valid = bytes.toBase64Encoding(); // "7." and ten groups

    const struct
    {
        juce::String text;
        bool decoded;
    } cases[] = {
        { valid, true },
        { "", false },
        { "no dot", false },
        { "0.", false },
        { "-7." + valid.fromFirstOccurrenceOf (".", false, false), false },
        { "8." + valid.fromFirstOccurrenceOf (".", false, false), false }, // claims more than the text holds
        { "6." + valid.fromFirstOccurrenceOf (".", false, false), false }, // text longer than the count
        { "2000000000.AB", false },                                        // would ask for 2 GB
        { "7." + valid.fromFirstOccurrenceOf (".", false, false).replaceSection (3, 1, "$"), false },
        { " 7." + valid.fromFirstOccurrenceOf (".", false, false), false },
    };
    for (const auto& c : cases)
    {
        juce::MemoryBlock block;
        EXPECT_EQ (StandalonePluginHolder::decodeFilterState (c.text, block), c.decoded) << c.text;
        if (c.decoded)
        {
            EXPECT_EQ (block, bytes);
        }
    }

    // A refused value never reaches the processor: it starts with its own default sound.
    juce::PropertySet settings;
    settings.setValue (KEY_FILTER_STATE, "2000000000.AB");
    auto holder = makeHolder (&settings);
    holder->init (true, {});
    EXPECT_EQ (indexOf (recorder (*holder).events(), "setState detached"), -1);
}

TEST (WindowPlacement, ASavedPositionIsUsedOnlyWhereTheWindowCanBeSeenAndHeld)
{
    juce::Array<juce::Rectangle<int>> displays;
    displays.add ({ 0, 0, 1920, 1080 });
    displays.add ({ 1920, 0, 1280, 1024 });
    const struct
    {
        juce::Rectangle<int> window;
        bool visible;
    } cases[] = {
        { { 0, 0, 1200, 644 }, true },        { { 120, 300, 1200, 644 }, true },
        { { 2000, 100, 1200, 644 }, true },   // on the second display
        { { -1100, 10, 1200, 644 }, true },   // 100 px still on screen
        { { -1150, 10, 1200, 644 }, false },  // only 50 px
        { { 300, 1040, 1200, 644 }, false },  // 40 px high strip at the bottom
        { { 5000, 5000, 1200, 644 }, false }, // a display that is gone
        { { 1920, 1030, 1200, 644 }, false }, // below the shorter display
    };
    for (const auto& c : cases)
        EXPECT_EQ (BVStandaloneFilterWindow::isPlacementVisible (c.window, displays), c.visible) << c.window.toString();
}

TEST (QuitSignalsTest, EachSignalBecomesACallOnTheMessageThreadAndTheOldHandlersComeBack)
{
    juce::MessageManager::getInstance();
    // Whatever this process had before: the defaults, or a harness's own.
    std::array<struct sigaction, QuitSignals::SIGNALS.size()> before {};
    for (size_t i = 0; i < QuitSignals::SIGNALS.size(); ++i)
        sigaction (QuitSignals::SIGNALS[i], nullptr, &before[i]);

    {
        std::vector<int> received;
        QuitSignals signals ([&] (int signal) {
            EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
            received.push_back (signal);
        });
        ASSERT_TRUE (signals.isActive());

        for (const int signal : QuitSignals::SIGNALS)
        {
            SCOPED_TRACE (strsignal (signal));
            received.clear();
            // The handler itself calls nothing: only the message loop brings the request.
            ASSERT_EQ (std::raise (signal), 0);
            EXPECT_TRUE (received.empty());
            ASSERT_TRUE (testloop::runUntil ([&] { return ! received.empty(); }));
            ASSERT_TRUE (testloop::deliverPosted());
            EXPECT_EQ (received, std::vector<int> { signal });
        }
    }

    for (size_t i = 0; i < QuitSignals::SIGNALS.size(); ++i)
    {
        struct sigaction after = {};
        sigaction (QuitSignals::SIGNALS[i], nullptr, &after);
        EXPECT_EQ (after.sa_handler, before[i].sa_handler) << strsignal (QuitSignals::SIGNALS[i]);
    }

    // Started with nohup: a closed terminal must not end the program.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset (&ignore.sa_mask);
    for (const int signal : { SIGHUP, SIGTERM })
    {
        SCOPED_TRACE (strsignal (signal));
        struct sigaction old = {};
        ASSERT_EQ (sigaction (signal, &ignore, &old), 0);
        {
            int calls = 0;
            QuitSignals signals ([&] (int) { ++calls; });
            ASSERT_EQ (std::raise (signal), 0);
            ASSERT_TRUE (testloop::deliverPosted());
            EXPECT_EQ (calls, 0);
        }
        struct sigaction after = {};
        sigaction (signal, &old, &after);
        EXPECT_EQ (after.sa_handler, SIG_IGN);
    }
}
} // namespace
