// The sound, bit for bit: a hash of what every model and the whole chain make of a fixed signal, held against the
// hashes in sound-hashes.txt beside this file. A change that should leave the sound alone (moving code, splitting a
// class) must leave every hash as it is; a change that means to alter the sound writes the file anew:
//
//   TONZIK_WRITE_SOUND_HASHES=1 build/tests/test_processor --gtest_filter='SoundHash*'
//
// and the diff of the file shows which sounds moved. The models are plain C++ built without contraction, so their
// hashes hold on any x86-64 machine. The chain also runs through FFTW's transforms and libsoxr's conversion, which
// pick their code by the processor they find: the file keeps a hash of each library's own output, and where this
// machine's differs, the chain's hashes cannot be compared here and that test says so and is skipped.

#include "ProcessorHarness.h"

#include "SignalHelpers.h"
#include "core/catalogue/EffectsManager.h"
#include "core/presets/PresetsManager.h"
#include "core/stages/AudioTools.h"
#include "core/stages/EffectFactory.h"
#include "dsp/PartitionedConvolver.h"
#include "models/effects/SilverLinings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{
[[maybe_unused]] auto* const juceEnvironment = ::testing::AddGlobalTestEnvironment (new JuceEnvironment);

constexpr double RATE = 48000.0;
constexpr int BLOCK = 128;
constexpr int BLOCKS = 375; // one second

using Hashes = std::map<std::string, std::string>;

// FNV-1a over the bits of the samples.
class SampleHash
{
public:
    void add (const float* x, int n)
    {
        for (int i = 0; i < n; ++i)
        {
            std::uint32_t bits;
            std::memcpy (&bits, x + i, sizeof bits);
            for (int b = 0; b < 4; ++b)
            {
                value ^= (bits >> (8 * b)) & 0xffu;
                value *= 0x100000001b3ull;
            }
        }
    }

    std::string text() const
    {
        char buffer[17];
        std::snprintf (buffer, sizeof buffer, "%016llx", static_cast<unsigned long long> (value));
        return buffer;
    }

private:
    std::uint64_t value = 0xcbf29ce484222325ull;
};

juce::File hashFile() { return juce::File (TONZIK_SOURCE_DIR).getChildFile ("tests/processor/sound-hashes.txt"); }

Hashes readHashes()
{
    Hashes hashes;
    std::ifstream in (hashFile().getFullPathName().toStdString());
    std::string name, hash;
    while (in >> name >> hash)
        hashes[name] = hash;
    return hashes;
}

bool writing() { return std::getenv ("TONZIK_WRITE_SOUND_HASHES") != nullptr; }

// Writes the taken hashes into the file (keeping the others), or compares them with it.
void settle (const Hashes& taken)
{
    auto known = readHashes();
    if (writing())
    {
        for (const auto& [name, hash] : taken)
            known[name] = hash;
        std::ofstream out (hashFile().getFullPathName().toStdString());
        for (const auto& [name, hash] : known)
            out << name << ' ' << hash << '\n';
        return;
    }
    for (const auto& [name, hash] : taken)
    {
        const auto it = known.find (name);
        if (it == known.end())
            ADD_FAILURE() << name << ": no hash kept (write the file anew if this sound is new)";
        else
            EXPECT_EQ (hash, it->second) << name << " sounds different";
    }
}

std::vector<float> testSignal() { return makePluck (RATE, BLOCK * BLOCKS, 23); }

// ---- the models ------------------------------------------------------------------------------------------------

// A stereo model (amplifier, gate, equaliser, delay, reverb) on both inputs, at its defaults for the first half and
// at other values, set while it plays, for the second.
std::string hashOfStereoModel (IAudioProcessor& model, const std::vector<float>& in, bool inPlace)
{
    std::vector<float> defaults ((size_t) model.getParamNum());
    for (int i = 0; i < model.getParamNum(); ++i)
        defaults[(size_t) i] = model.getDefaultParameter (i);
    model.audioInit ((float) RATE, defaults.empty() ? nullptr : defaults.data(), 3, 0, 0);
    for (int i = 0; i < model.getParamNum(); ++i)
        model.setParameter (i, defaults[(size_t) i]);

    SampleHash hash;
    std::vector<float> left (BLOCK), right (BLOCK);
    for (int b = 0; b < BLOCKS; ++b)
    {
        if (b == BLOCKS / 2)
            for (int i = 0; i < model.getParamNum(); ++i)
                model.setParameter (i, 0.15f + 0.7f * (float) ((i * 37) % 10) / 10.0f);
        const float* x = in.data() + b * BLOCK;
        if (inPlace)
        {
            std::copy (x, x + BLOCK, left.begin());
            std::copy (x, x + BLOCK, right.begin());
            model.audioProcess (left.data(), right.data(), left.data(), right.data(), BLOCK);
        }
        else
        {
            model.audioProcess (x, x, left.data(), right.data(), BLOCK);
        }
        hash.add (left.data(), BLOCK);
        hash.add (right.data(), BLOCK);
    }
    return hash.text();
}

// A pedal model as the mono pair runs it.
std::string hashOfPedal (IAudioProcessor& pedal, const std::vector<float>& in)
{
    std::vector<float> defaults ((size_t) pedal.getParamNum());
    for (int i = 0; i < pedal.getParamNum(); ++i)
        defaults[(size_t) i] = pedal.getDefaultParameter (i);
    pedal.audioInit ((float) RATE, defaults.data(), 2, 0, 0);
    SampleHash hash;
    std::vector<float> out (BLOCK);
    for (int b = 0; b < BLOCKS; ++b)
    {
        if (b == BLOCKS / 2)
            for (int i = 0; i < pedal.getParamNum(); ++i)
                pedal.setParameter (i, 0.15f + 0.7f * (float) ((i * 37) % 10) / 10.0f);
        pedal.audioProcessMono (in.data() + b * BLOCK, out.data(), BLOCK);
        hash.add (out.data(), BLOCK);
    }
    return hash.text();
}

TEST (SoundHash, EveryModelSoundsAsItDid)
{
    const auto in = testSignal();
    Hashes taken;
    // Every amplifier id with a model of its own, every channel of those with several; the equaliser and the gate.
    std::vector<int> ids { -2, -1 };
    for (int id = 901; id <= 935; ++id)
        ids.push_back (id);
    const auto& defaultAmplifier = typeid (*createEffectInstance (901));
    for (const int id : ids)
    {
        const auto probe = createEffectInstance (id);
        ASSERT_NE (probe, nullptr) << id;
        if (id > 901 && typeid (*probe) == defaultAmplifier)
            continue; // an id without a model of its own: the default amplifier again
        const int channels = probe->hasMultiProcessor() ? probe->getNumProcessors() : 1;
        for (int channel = 0; channel < channels; ++channel)
        {
            const auto model = createEffectInstance (id);
            model->switchToProcessor (channel);
            taken["model/" + std::to_string (id) + "/" + std::to_string (channel)] =
                hashOfStereoModel (*model, in, false);
        }
    }
    for (const int id : { 3, 29, 1002 })
    {
        const auto pedal = EffectsManager::getPedalEffect (id);
        ASSERT_NE (pedal, nullptr) << id;
        taken["pedal/" + std::to_string (id)] = hashOfPedal (*pedal, in);
    }
    const auto delay = EffectsManager::getDelayEffect (DELAY_EFFECT_TAPE);
    taken["delay"] = hashOfStereoModel (*delay, in, true);
    SilverLinings reverb;
    taken["reverb"] = hashOfStereoModel (reverb, in, true);
    settle (taken);
}

// ---- the chain -------------------------------------------------------------------------------------------------

// What FFTW's transforms and libsoxr's conversion make of fixed input on this machine.
Hashes libraryHashes()
{
    const auto in = testSignal();
    std::vector<float> response (3000);
    for (size_t i = 0; i < response.size(); ++i)
        response[i] = std::sin (0.37f * (float) i) * std::exp (-0.003f * (float) i);
    PartitionedConvolver convolver;
    convolver.init (BLOCK, response.data(), (int) response.size());
    SampleHash fft;
    std::vector<float> out (BLOCK);
    for (int b = 0; b < 40; ++b)
    {
        convolver.process (in.data() + b * BLOCK, out.data(), BLOCK);
        fft.add (out.data(), BLOCK);
    }

    juce::AudioBuffer<float> source (1, (int) response.size());
    source.copyFrom (0, 0, response.data(), (int) response.size());
    const auto converted = AudioTools::convertSampleRate (source, 44100.0f, 48000.0f);
    SampleHash soxr;
    soxr.add (converted->getReadPointer (0), converted->getNumSamples());
    return { { "library/fftw", fft.text() }, { "library/soxr", soxr.text() } };
}

PluginState factoryState (int id)
{
    const auto document = juce::XmlDocument::parse (PresetsManager::instance()->getPresetContentByIndex (id));
    EXPECT_NE (document, nullptr) << "preset " << id;
    return document != nullptr ? PluginState (*document) : PluginState();
}

// A user response of our own, stereo, at 44100 Hz: the chain converts it to the device's rate.
void giveUserResponse (PluginState& state)
{
    state.cabEffectID = -1;
    state.irSampleRate = 44100.0f;
    state.irBitWidth = 24;
    state.irFileName = "Room.wav";
    state.irBuffer.setSize (2, 4000);
    juce::Random random (11);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 4000; ++i)
            state.irBuffer.setSample (c, i, (random.nextFloat() - 0.5f) * std::exp (-0.0015f * (float) i));
}

// The chain from a fresh processor, as the host starts it, with this state applied as a preset.
std::string hashOfChain (const PluginState& state, const std::vector<float>& in)
{
    PreparedProcessor run (RATE, BLOCK, 1, 2);
    const auto block = stateBlockOf (*state.createXML (true));
    run.processor.setPreset (block.getData(), (int) block.getSize(), 1);
    SampleHash hash;
    juce::AudioBuffer<float> buffer (2, BLOCK);
    for (int b = 0; b < BLOCKS; ++b)
    {
        buffer.clear();
        buffer.copyFrom (0, 0, in.data() + b * BLOCK, BLOCK);
        run.player.process (buffer);
        hash.add (buffer.getReadPointer (0), BLOCK);
        hash.add (buffer.getReadPointer (1), BLOCK);
    }
    deliverMessages (run.processor);
    return hash.text();
}

TEST (SoundHash, EveryFactoryPresetThroughTheChainSoundsAsItDid)
{
    const auto libraries = libraryHashes();
    if (writing())
    {
        settle (libraries);
    }
    else
    {
        const auto known = readHashes();
        for (const auto& [name, hash] : libraries)
            if (known.count (name) == 0 || known.at (name) != hash)
                GTEST_SKIP() << name << " computes other bits on this machine than where the hashes were taken ("
                             << hash << "): the chain's hashes cannot be compared here";
    }

    const auto in = testSignal();
    Hashes taken;
    std::vector<PresetItem> presets;
    auto* database = PresetsManager::instance();
    for (const auto& catalog : database->getCatalogs())
        for (const auto& preset : database->getPresetsOfCatalog (catalog))
            presets.push_back (preset);
    ASSERT_EQ (presets.size(), 28u);
    for (const auto& preset : presets)
    {
        auto state = factoryState (preset.id);
        taken["chain/preset/" + std::to_string (preset.id)] = hashOfChain (state, in);
        giveUserResponse (state);
        taken["chain/preset/" + std::to_string (preset.id) + "/user-response"] = hashOfChain (state, in);
    }
    for (const int pedal : { 3, 29, 1002 })
        for (const bool userResponse : { false, true })
        {
            auto state = factoryState (1);
            state.pedalEffectID = pedal;
            state.pedalBypass = false;
            state.pedalKnobValues.clear();
            for (int knob = 0; knob < 4; ++knob)
                state.pedalKnobValues.set (knob, 0.6f);
            if (userResponse)
                giveUserResponse (state);
            taken["chain/pedal/" + std::to_string (pedal) + (userResponse ? "/user-response" : "")] =
                hashOfChain (state, in);
        }
    settle (taken);
}
} // namespace
