// The impulse-response file flow after the chooser, with files the tests write: every basic format at several
// rates, widths and channel counts is installed in the processor's stage and recorded in the sound state; files
// too large, not audio, empty, lying about their length, cut short, not finite, with too many channels or an
// absurd rate, and anything that is not a regular file, are refused with their message and change nothing. A file
// that arrives once a cabinet has taken the slot changes nothing either. The processor's output stays finite
// throughout.

#include "EditorFixture.h"

#include "core/midi/MIDIConfig.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace
{
class EditorImpulseResponseTest : public EditorOnProcessorTest
{
protected:
    void SetUp() override
    {
        EditorOnProcessorTest::SetUp();
        prepare (48000.0, 128);
        openActiveEditor();
        // The response's panel, as after choosing "IR Loader": command 5 refreshes it.
        editor->dropdownItemSelected (&editor->cabUnit->dropdown, ID_MENU_IR_LOADER);
        deliverMessages();
        state().presetEdited = false;
        folder = base.getChildFile ("files");
        ASSERT_TRUE (folder.createDirectory());
    }

    // A decaying tone, different on each channel.
    static juce::AudioBuffer<float> response (int channels, int length)
    {
        juce::AudioBuffer<float> samples (channels, length);
        for (int channel = 0; channel < channels; ++channel)
            for (int i = 0; i < length; ++i)
                samples.setSample (
                    channel, i, 0.8f * std::exp (-(float) i / 300.0f) * std::sin (0.05f * (float) (i + 7 * channel)));
        return samples;
    }

    juce::File write (juce::AudioFormat& format, const juce::String& name, const juce::AudioBuffer<float>& samples,
                      double rate, int bits, int quality = 0)
    {
        auto file = folder.getChildFile (name);
        file.deleteFile();
        auto out = file.createOutputStream();
        EXPECT_NE (out, nullptr);
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format.createWriterFor (out.get(), rate, (unsigned int) samples.getNumChannels(), bits, {}, quality));
        EXPECT_NE (writer, nullptr) << name;
        if (writer == nullptr)
            return file;
        out.release(); // the writer owns it now
        EXPECT_TRUE (writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples()));
        return file;
    }

    juce::File wav (const juce::String& name, const juce::AudioBuffer<float>& samples, double rate, int bits)
    {
        juce::WavAudioFormat format;
        return write (format, name, samples, rate, bits);
    }

    // Blocks of noise through the whole chain: all of it a finite number.
    void expectFiniteOutput (const juce::String& what)
    {
        juce::Random random (3);
        juce::AudioBuffer<float> block (2, 128);
        for (int k = 0; k < 40; ++k)
        {
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < 128; ++i)
                    block.setSample (channel, i, random.nextFloat() - 0.5f);
            juce::MidiBuffer midi;
            {
                const juce::ScopedLock guard (processor->getCallbackLock());
                processor->processBlock (block, midi);
            }
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < 128; ++i)
                    ASSERT_TRUE (std::isfinite (block.getSample (channel, i))) << what;
        }
    }

    // What the refusals must leave as it was.
    struct Snapshot
    {
        const juce::AudioBuffer<float>* loaded;
        int stateSamples;
        juce::String stateName;
        bool edited;
        bool firstBrowse;
    };
    Snapshot snapshot()
    {
        return { processor->getIRLoader().getLoadedBuffer(), state().irBuffer.getNumSamples(), state().irFileName,
                 state().presetEdited, processor->isFirstIRBrowse() };
    }
    void expectUnchanged (const Snapshot& before, const juce::String& what)
    {
        const auto now = snapshot();
        EXPECT_EQ (now.loaded, before.loaded) << what;
        EXPECT_EQ (now.stateSamples, before.stateSamples) << what;
        EXPECT_EQ (now.stateName, before.stateName) << what;
        EXPECT_EQ (now.edited, before.edited) << what;
        EXPECT_EQ (now.firstBrowse, before.firstBrowse) << what;
    }

    juce::File folder;
};

// Replaces the 32-bit little-endian length of a WAV file's "data" chunk.
void claimDataBytes (const juce::File& file, juce::uint32 bytes)
{
    juce::MemoryBlock data;
    ASSERT_TRUE (file.loadFileAsData (data));
    auto* raw = static_cast<char*> (data.getData());
    for (size_t i = 12; i + 8 <= data.getSize(); ++i)
    {
        if (std::memcmp (raw + i, "data", 4) == 0)
        {
            for (int b = 0; b < 4; ++b)
                raw[i + 4 + (size_t) b] = (char) ((bytes >> (8 * b)) & 0xff);
            ASSERT_TRUE (file.replaceWithData (data.getData(), data.getSize()));
            return;
        }
    }
    FAIL() << "no data chunk";
}

// Drops the file's last bytes.
void cutShort (const juce::File& file, int bytes)
{
    juce::MemoryBlock data;
    ASSERT_TRUE (file.loadFileAsData (data));
    ASSERT_GT (data.getSize(), (size_t) bytes);
    ASSERT_TRUE (file.replaceWithData (data.getData(), data.getSize() - (size_t) bytes));
}
} // namespace

TEST_F (EditorImpulseResponseTest, EveryBasicFormatLoadsIntoTheStageAndTheState)
{
    juce::WavAudioFormat wavFormat;
    juce::AiffAudioFormat aiffFormat;
    juce::FlacAudioFormat flacFormat;
    juce::OggVorbisAudioFormat oggFormat;

    struct Case
    {
        juce::String name;
        juce::AudioFormat& format;
        int channels;
        double rate;
        int bits;
        float tolerance; // of a sample read back; lossy Ogg is only checked for length and finiteness
    };
    // WAV in mono and stereo at three rates, 16-bit, 24-bit and float; then the other formats.
    std::vector<Case> cases;
    for (const int channels : { 1, 2 })
        for (const double rate : { 44100.0, 48000.0, 96000.0 })
            for (const auto& [bits, tolerance] :
                 { std::pair { 16, 1.0f / 16384.0f }, std::pair { 24, 1.0e-6f }, std::pair { 32, 0.0f } })
            {
                const auto fileName =
                    juce::String (channels) + "ch-" + juce::String ((int) rate) + "-" + juce::String (bits) + ".wav";
                cases.push_back ({ fileName, wavFormat, channels, rate, bits, tolerance });
            }
    const Case others[] = {
        { "eight-channels.wav", wavFormat, 8, 48000.0, 24, 1.0e-6f },
        { "stereo-24.aiff", aiffFormat, 2, 44100.0, 24, 1.0e-6f },
        { "odd-rate.aiff", aiffFormat, 1, 44100.5, 16, 1.0f / 16384.0f },
        { "stereo-16.flac", flacFormat, 2, 48000.0, 16, 1.0f / 16384.0f },
        { "mono-24.flac", flacFormat, 1, 44100.0, 24, 1.0e-6f },
        { "stereo.ogg", oggFormat, 2, 44100.0, 16, -1.0f },
    };
    for (const auto& other : others)
        cases.push_back (other);

    for (const auto& c : cases)
    {
        const auto written = response (c.channels, 2400);
        const auto file = write (c.format, c.name, written, c.rate, c.bits, 5);
        state().presetEdited = false;
        editor->loadImpulseResponseFile (file);
        deliverMessages();

        const auto& loader = processor->getIRLoader();
        const auto& s = state();
        const int truncated = (int) c.rate;
        ASSERT_NE (loader.getLoadedBuffer(), nullptr) << c.name;
        EXPECT_EQ (loader.getSampleRate(), truncated) << c.name;
        EXPECT_EQ (s.irSampleRate, (float) truncated) << c.name;
        EXPECT_EQ (s.irBitWidth, c.bits) << c.name;
        EXPECT_EQ (s.irFileName, c.name);
        EXPECT_EQ (s.irBuffer.getNumChannels(), c.channels) << c.name;
        EXPECT_EQ (loader.getLoadedBuffer()->getNumChannels(), c.channels) << c.name;
        EXPECT_TRUE (s.presetEdited) << c.name;
        EXPECT_FALSE (processor->isFirstIRBrowse()) << c.name;

        // At the device's 48000 Hz: converted from the file's exact rate, or copied at the same rate.
        ASSERT_NE (loader.getConvertedBuffer(), nullptr);
        const int length = s.irBuffer.getNumSamples();
        EXPECT_EQ (loader.getConvertedBuffer()->getNumSamples(), (int) ((float) length * 48000.0f / (float) c.rate))
            << c.name;

        if (c.tolerance >= 0.0f)
        {
            ASSERT_EQ (length, 2400) << c.name;
            for (int channel = 0; channel < c.channels; ++channel)
                for (int i = 0; i < length; i += 37)
                    ASSERT_NEAR (s.irBuffer.getSample (channel, i), written.getSample (channel, i), c.tolerance)
                        << c.name << " channel " << channel << " sample " << i;
        }
        else
        {
            EXPECT_NEAR (length, 2400, 64) << c.name;
        }

        // The panel shows the new file, and a preset saved now carries the response's samples.
        EXPECT_EQ (editor->irLoaderPanel->wavInfo.nameLabel.getText(), c.name);
        EXPECT_TRUE (editor->irLoaderPanel->wavInfo.formatLabel.getText().endsWith (juce::String (c.bits) + "bit"));
        const auto preset = s.createXML (true);
        ASSERT_NE (preset->getChildByName ("IRLoader"), nullptr);
        EXPECT_EQ (preset->getChildByName ("IRLoader")->getStringAttribute ("FileName"), c.name);

        expectFiniteOutput (c.name);
    }
}

TEST_F (EditorImpulseResponseTest, TwoMebibytesLoadAndOneByteMoreIsRefused)
{
    BoxRecorder boxes;
    // A 16-bit mono file of exactly 2097152 bytes: its header and as many samples as fill the rest.
    const auto probe = wav ("probe.wav", response (1, 100), 44100.0, 16);
    const auto header = probe.getSize() - 200;
    ASSERT_EQ (header % 2, 0);
    const int samples = (int) ((2097152 - header) / 2);
    const auto exact = wav ("exactly-2MiB.wav", response (1, samples), 44100.0, 16);
    ASSERT_EQ (exact.getSize(), 2097152);

    editor->loadImpulseResponseFile (exact);
    EXPECT_TRUE (boxes.boxes.empty());
    EXPECT_EQ (state().irFileName, "exactly-2MiB.wav");
    EXPECT_EQ (state().irBuffer.getNumSamples(), samples);

    const auto over = folder.getChildFile ("one-byte-more.wav");
    ASSERT_TRUE (exact.copyFileTo (over));
    ASSERT_TRUE (over.appendData ("\0", 1));
    ASSERT_EQ (over.getSize(), 2097153);
    state().presetEdited = false;
    editor->topToolBar->presetDropdown.setName ("Country Clean");
    const auto before = snapshot();
    editor->loadImpulseResponseFile (over);
    deliverMessages();
    ASSERT_EQ (boxes.boxes.size(), 1u);
    EXPECT_EQ (boxes.boxes[0].title, "Error");
    EXPECT_EQ (boxes.boxes[0].message, "Unable to load an IR file larger than 2MB.");
    EXPECT_EQ (boxes.boxes[0].icon, juce::MessageBoxIconType::WarningIcon);
    expectUnchanged (before, "one byte more");
    EXPECT_EQ (editor->topToolBar->presetDropdown.getName(), "Country Clean");
}

TEST_F (EditorImpulseResponseTest, FilesThatAreNoResponseToInstallAreRefused)
{
    BoxRecorder boxes;
    editor->loadImpulseResponseFile (wav ("good.wav", response (2, 1000), 48000.0, 24));
    ASSERT_EQ (state().irFileName, "good.wav");
    state().presetEdited = false;
    editor->topToolBar->presetDropdown.setName ("Country Clean");

    const auto withNaN = [this] {
        auto samples = response (1, 500);
        samples.setSample (0, 123, std::numeric_limits<float>::quiet_NaN());
        return wav ("not-a-number.wav", samples, 48000.0, 32);
    };
    const auto withInfinity = [this] {
        auto samples = response (2, 500);
        samples.setSample (1, 7, std::numeric_limits<float>::infinity());
        return wav ("infinite.wav", samples, 48000.0, 32);
    };
    const auto lyingBy = [this] (const juce::String& name, juce::uint32 bytes) {
        auto file = wav (name, response (1, 1000), 48000.0, 16);
        claimDataBytes (file, bytes);
        return file;
    };
    // The file ends before the samples its header claims: the reader would fill the rest with silence.
    const auto cut = [this] (const juce::File& file, int bytes) {
        cutShort (file, bytes);
        return file;
    };
    juce::AiffAudioFormat aiffFormat;

    struct Case
    {
        const char* what;
        std::function<juce::File()> make;
    };
    const Case cases[] = {
        { "a text file named .wav",
          [this] {
              auto file = folder.getChildFile ("notes.wav");
              file.replaceWithText ("These are not the samples you are looking for.\n");
              return file;
          } },
        { "an empty file",
          [this] {
              auto file = folder.getChildFile ("empty.wav");
              file.replaceWithData (nullptr, 0);
              return file;
          } },
        { "no samples", [this] { return wav ("no-samples.wav", juce::AudioBuffer<float> (1, 0), 48000.0, 16); } },
        { "a header claiming 3000000 samples", [&] { return lyingBy ("lying.wav", 6000000u); } },
        { "a header claiming 2 GB", [&] { return lyingBy ("lying-more.wav", 0x7ffffff0u); } },
        { "a header claiming twice its samples", [&] { return lyingBy ("short.wav", 4000u); } },
        { "a WAV of 24000 samples with 3000 bytes cut",
          [&] { return cut (wav ("cut.wav", response (1, 24000), 48000.0, 16), 3000); } },
        { "a 24-bit stereo WAV one byte short",
          [&] { return cut (wav ("cut-24.wav", response (2, 5000), 44100.0, 24), 1); } },
        { "an AIFF with 1000 bytes cut",
          [&] { return cut (write (aiffFormat, "cut.aiff", response (2, 5000), 44100.0, 16), 1000); } },
        { "a NaN sample", withNaN },
        { "an infinite sample", withInfinity },
        { "nine channels", [this] { return wav ("nine.wav", response (9, 300), 48000.0, 24); } },
        { "7999 Hz", [this] { return wav ("slow.wav", response (1, 300), 7999.0, 16); } },
        { "384001 Hz", [this] { return wav ("fast.wav", response (1, 300), 384001.0, 16); } },
        { "no such file", [this] { return folder.getChildFile ("gone.wav"); } },
    };

    for (const auto& c : cases)
    {
        const auto file = c.make();
        boxes.boxes.clear();
        const auto before = snapshot();
        editor->loadImpulseResponseFile (file);
        deliverMessages();
        ASSERT_EQ (boxes.boxes.size(), 1u) << c.what;
        EXPECT_EQ (boxes.boxes[0].title, "Error") << c.what;
        EXPECT_EQ (boxes.boxes[0].message, "Invalid audio file.") << c.what;
        expectUnchanged (before, c.what);
        EXPECT_EQ (state().irFileName, "good.wav") << c.what;
        EXPECT_EQ (editor->irLoaderPanel->wavInfo.nameLabel.getText(), "good.wav") << c.what;
        EXPECT_EQ (editor->topToolBar->presetDropdown.getName(), "Country Clean") << c.what;
        expectFiniteOutput (c.what);
    }

    // The NaN really is in its file: the format keeps what it was given.
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (
        formats.createReaderFor (folder.getChildFile ("not-a-number.wav")));
    ASSERT_NE (reader, nullptr);
    juce::AudioBuffer<float> back (1, 500);
    reader->read (&back, 0, 500, 0, true, false);
    EXPECT_TRUE (std::isnan (back.getSample (0, 123)));
}

TEST_F (EditorImpulseResponseTest, RatesAtTheLimitsLoad)
{
    for (const double rate : { 8000.0, 384000.0 })
    {
        editor->loadImpulseResponseFile (wav ("edge.wav", response (1, 300), rate, 16));
        EXPECT_EQ (state().irSampleRate, (float) rate);
        expectFiniteOutput (juce::String (rate));
    }
}

// A named pipe would hold the window in open() until something wrote into it. This one has a writer (the test's
// own descriptor, which also reads it back) and bytes waiting, so a flow that opened it would not hang but take
// them.
TEST_F (EditorImpulseResponseTest, AnythingButARegularFileIsRefusedUnopened)
{
    BoxRecorder boxes;
    editor->loadImpulseResponseFile (wav ("good.wav", response (1, 1000), 48000.0, 24));
    ASSERT_EQ (state().irFileName, "good.wav");
    state().presetEdited = false;

    const auto pipe = folder.getChildFile ("fifo.wav");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const int pipeEnd = ::open (pipe.getFullPathName().toRawUTF8(), O_RDWR | O_NONBLOCK);
    ASSERT_GE (pipeEnd, 0);
    const std::vector<char> waiting (4096, 'x');
    ASSERT_EQ (::write (pipeEnd, waiting.data(), waiting.size()), (ssize_t) waiting.size());

    const auto device = folder.getChildFile ("device.wav");
    ASSERT_TRUE (juce::File ("/dev/null").createSymbolicLink (device, true));
    const auto directory = folder.getChildFile ("folder.wav");
    ASSERT_TRUE (directory.createDirectory());
    // A link to a plain file is a plain file.
    const auto link = folder.getChildFile ("link.wav");
    ASSERT_TRUE (folder.getChildFile ("good.wav").createSymbolicLink (link, true));

    for (const auto& file : { pipe, device, directory })
    {
        boxes.boxes.clear();
        const auto before = snapshot();
        editor->loadImpulseResponseFile (file);
        deliverMessages();
        ASSERT_EQ (boxes.boxes.size(), 1u) << file.getFileName();
        EXPECT_EQ (boxes.boxes[0].message, "Invalid audio file.") << file.getFileName();
        expectUnchanged (before, file.getFileName());
    }
    std::vector<char> back (8192);
    EXPECT_EQ (::read (pipeEnd, back.data(), back.size()), (ssize_t) waiting.size()) << "the pipe was read from";
    ::close (pipeEnd);

    boxes.boxes.clear();
    editor->loadImpulseResponseFile (link);
    EXPECT_TRUE (boxes.boxes.empty());
    EXPECT_EQ (state().irFileName, "link.wav");
}

// The chooser leaves MIDI running (and the system's own chooser the window too): a file picked after a cabinet
// took the slot, from the tile's menu or with a preset MIDI recalled, goes nowhere.
TEST_F (EditorImpulseResponseTest, AFileArrivingOnceACabinetTookTheSlotChangesNothing)
{
    BoxRecorder boxes;
    MIDIConfig::ensureLoaded();
    MIDIConfig::programChangeConfigs[5]->presetId = 2;
    const auto file = wav ("late.wav", response (2, 1000), 48000.0, 24);

    struct Case
    {
        const char* what;
        std::function<void()> takeTheSlot;
    };
    const Case cases[] = {
        { "a cabinet chosen", [this] { editor->dropdownItemSelected (&editor->cabUnit->dropdown, 810); } },
        { "a preset recalled by MIDI", [this] { sendProgramChange (5); } },
    };
    for (const auto& c : cases)
    {
        editor->dropdownItemSelected (&editor->cabUnit->dropdown, ID_MENU_IR_LOADER);
        deliverMessages();
        ASSERT_EQ (state().cabEffectID, -1);
        c.takeTheSlot();
        deliverMessages();
        ASSERT_NE (state().cabEffectID, -1) << c.what;
        state().presetEdited = false;
        const auto before = snapshot();

        editor->loadImpulseResponseFile (file);
        deliverMessages();
        EXPECT_TRUE (boxes.boxes.empty()) << c.what;
        expectUnchanged (before, c.what);
        EXPECT_NE (state().irFileName, "late.wav") << c.what;
    }
}

TEST_F (EditorImpulseResponseTest, TheFirstBrowseEndsWithTheFirstLoadOnly)
{
    BoxRecorder boxes;
    auto text = folder.getChildFile ("notes.wav");
    text.replaceWithText ("not audio");
    editor->loadImpulseResponseFile (text);
    EXPECT_TRUE (processor->isFirstIRBrowse());
    editor->loadImpulseResponseFile (wav ("good.wav", response (1, 100), 48000.0, 16));
    EXPECT_FALSE (processor->isFirstIRBrowse());
    editor->loadImpulseResponseFile (text);
    EXPECT_FALSE (processor->isFirstIRBrowse());
}
