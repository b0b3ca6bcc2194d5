// The sound-state document and the state block: exact bytes, the two forms, the reading rules and
// the defensive decoding of the impulse response that a user-edited file may carry.

#include "core/presets/PresetUtil.h"
#include "core/state/PluginState.h"
#include "core/text/AudioBufferXml.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cstring>
#include <limits>
#include <vector>

namespace
{
// The raw literals join into one string without line breaks or spaces between the elements, which
// is what makes a byte-for-byte comparison possible. Knob indices descend here because lists are
// written in reverse slot order. There is no IRLoader element, since the cabinet is 810 and not
// -1.
const char* const EXAMPLE_PRESET_TEXT =
    R"(<Preset Version="1"><ReverbMix Value="0.50"/><ReverbBypass Value="1"/>)"
    R"(<DelayKnobValues><Knob Index="2" Value="0.50"/><Knob Index="1" Value="0.50"/><Knob Index="0" Value="0.50"/>)"
    R"(</DelayKnobValues><DelayBypass Value="1"/><PedalKnobValues/><PedalBypass Value="1"/>)"
    R"(<PedalEffectID Value="1002"/><MIDIReceivingChannel Value="-1"/><CabBypass Value="0"/><AmpBypass Value="0"/>)"
    R"(<CabKnobValues><Knob Index="2" Value="20.00"/><Knob Index="1" Value="20000.00"/><Knob Index="0" Value="0.00"/>)"
    R"(</CabKnobValues><AmpKnobValues/><CabEffectID Value="810"/><AmpChannel Value="0"/><AmpEffectID Value="901"/>)"
    R"(</Preset>)";

// ADD_FAILURE records the failure without returning, so it can be used in a function that has a
// result. The caller still gets null and must check it before use unless its text is known to be
// well formed.
std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
{
    auto element = juce::parseXML (text);
    if (element == nullptr)
        ADD_FAILURE() << "does not parse: " << text;
    return element;
}

// Text that does not parse gives a new state, so the calling test runs on with the failure already
// recorded by parse.
PluginState read (const juce::String& text)
{
    auto element = parse (text);
    return element != nullptr ? PluginState (*element) : PluginState();
}

// Tags are returned in document order, duplicates included, so comparing two lists checks the
// order of the elements as well as their presence.
std::vector<juce::String> childTags (const juce::XmlElement& element)
{
    std::vector<juce::String> tags;
    for (auto* child : element.getChildIterator())
        tags.push_back (child->getTagName());
    return tags;
}

// A KnobMap iterates in the order of its hash slots. Sorting by key makes the comparison
// independent of that order, so the expected lists can be written in ascending key order.
std::vector<std::pair<int, float>> entries (const PluginState::KnobMap& map)
{
    std::vector<std::pair<int, float>> result;
    for (PluginState::KnobMap::Iterator it (map); it.next();)
        result.emplace_back (it.getKey(), it.getValue());
    std::sort (result.begin(), result.end());
    return result;
}

using Entries = std::vector<std::pair<int, float>>;

// Comparing bits tells -0.0f from 0.0f, which == on floats treats as equal. The memcpy reads the
// representation without breaking the aliasing rules.
juce::uint32 bitsOf (float value)
{
    juce::uint32 bits;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

// Encodes the samples as they lie in memory, without passing through the code under test, so the
// reading tests do not depend on the writer being right.
juce::String base64OfFloats (std::initializer_list<float> samples)
{
    std::vector<float> values (samples);
    return juce::Base64::toBase64 (values.data(), values.size() * sizeof (float)); // x86: little-endian
}

// ---- writing -----------------------------------------------------------------------------------------

TEST (SoundStateDocument, NewStatePresetFormIsTheDocumentedTextAndBlock)
{
    const auto document = PluginState().createXML (true);
    const auto text = PresetUtil::toText (*document);
    EXPECT_EQ (text, EXAMPLE_PRESET_TEXT);
    EXPECT_EQ (text.getNumBytesAsUTF8(), 594u);

    juce::MemoryBlock block;
    // The block starts with 29 bytes of other content. The size and the offsets checked below hold
    // only if copyXmlToBinary replaces that content instead of appending to it.
    block.append ("left over from an earlier use", 29);
    PresetUtil::copyXmlToBinary (*document, block);

    // 8 header bytes, 594 bytes of text and one terminating zero make 603, which puts the zero at
    // index 602.
    ASSERT_EQ (block.getSize(), 603u);
    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    const juce::uint8 header[] = { 0x56, 0x43, 0x32, 0x21, 0x52, 0x02, 0x00, 0x00 };
    EXPECT_EQ (std::memcmp (bytes, header, sizeof (header)), 0);
    EXPECT_EQ (std::memcmp (bytes + 8, EXAMPLE_PRESET_TEXT, 594), 0);
    EXPECT_EQ (bytes[602], 0);

    // The processor turns the block back into an element with the framework's reader.
    const auto back = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (back, nullptr);
    EXPECT_EQ (PresetUtil::toText (*back), EXAMPLE_PRESET_TEXT);
}

TEST (SoundStateDocument, StateFormAddsExactlyTheStateOnlyElementsInDocumentOrder)
{
    PluginState state;
    // The loader elements are written for cabinet -1 alone among the cabinets tried here; with the
    // new state's 810 neither IRLoader nor IRLoaderKnobValues would appear in the lists below.
    state.cabEffectID = -1;
    state.noiseGateReduction = 0.3f;
    state.inputGain = -3.456f;

    const auto stateForm = state.createXML (false);
    const auto presetForm = state.createXML (true);
    EXPECT_EQ (stateForm->getTagName(), "PluginState");
    EXPECT_EQ (presetForm->getTagName(), "Preset");

    const std::vector<juce::String> shared = {
        "ReverbMix",     "ReverbBypass",         "DelayKnobValues",    "DelayBypass", "PedalKnobValues", "PedalBypass",
        "PedalEffectID", "MIDIReceivingChannel", "IRLoaderKnobValues", "IRLoader",    "CabBypass",       "AmpBypass",
        "CabKnobValues", "AmpKnobValues",        "CabEffectID",        "AmpChannel",  "AmpEffectID"
    };
    // The state form is the shared list with six more tags at its end. Because whole lists are
    // compared, an element that is moved, added or left out fails in either form.
    auto stateOnly = shared;
    for (const char* tag :
         { "CurrentPresetIndex", "NoiseGateReduction", "NoiseaGateOn", "OutputGain", "InputGain", "PresetEdited" })
        stateOnly.push_back (tag);

    EXPECT_EQ (childTags (*presetForm), shared);
    EXPECT_EQ (childTags (*stateForm), stateOnly);

    for (const auto* root : { stateForm.get(), presetForm.get() })
    {
        EXPECT_EQ (root->getNumAttributes(), 1);
        EXPECT_EQ (root->getStringAttribute ("Version"), "1");
    }
    // Two number formats meet here. The gate reduction is written with 20 decimals, which exposes
    // that 0.3f is not exactly 0.3, while the gain is rounded to two, from -3.456 to -3.46.
    EXPECT_EQ (stateForm->getChildByName ("NoiseGateReduction")->getStringAttribute ("Value"),
               "0.30000001192092895508");
    EXPECT_EQ (stateForm->getChildByName ("InputGain")->getStringAttribute ("Value"), "-3.46");
    EXPECT_EQ (stateForm->getChildByName ("NoiseaGateOn")->getStringAttribute ("Value"), "0");

    const auto* loader = stateForm->getChildByName ("IRLoader");
    // Attributes are looked up by position, so their order is fixed along with their names. The
    // count is asserted first to keep the positions valid.
    ASSERT_EQ (loader->getNumAttributes(), 3);
    EXPECT_EQ (loader->getAttributeName (0), "SampleRate");
    EXPECT_EQ (loader->getAttributeName (1), "BitWidth");
    EXPECT_EQ (loader->getAttributeName (2), "FileName");
    EXPECT_EQ (loader->getStringAttribute ("SampleRate"), "0.00");
    ASSERT_EQ (loader->getNumChildElements(), 1);
    // An empty buffer: no channels, "NumSamples" 0.
    EXPECT_EQ (PresetUtil::toText (*loader->getFirstChildElement()), R"(<AudioBufferData NumSamples="0"/>)");
}

TEST (SoundStateDocument, KnobListsStandInReverseSlotOrder)
{
    // The hash slots in use are 0 (key 0, then key 101), 5 (key 5) and 67 (key -1). Iterating
    // gives 0, 101, 5, -1, and the document holds the reverse: -1, 5, 101, 0. A change to the
    // hash, the slot count or the order of insertion into the document would change the stored
    // text.
    PluginState state;
    state.ampKnobValues.set (101, 0.1f); // slot 0, after key 0 in the chain
    state.ampKnobValues.set (0, 0.25f);
    state.ampKnobValues.set (5, 1.0f);
    state.ampKnobValues.set (-1, 0.5f); // as unsigned, 4294967295 % 101 = 67

    const auto document = state.createXML (true);
    EXPECT_EQ (PresetUtil::toText (*document->getChildByName ("AmpKnobValues")),
               R"(<AmpKnobValues><Knob Index="-1" Value="0.50"/><Knob Index="5" Value="1.00"/>)"
               R"(<Knob Index="101" Value="0.10"/><Knob Index="0" Value="0.25"/></AmpKnobValues>)");
}

TEST (SoundStateDocument, ImpulseResponseChannelsAreLittleEndianBase64HighestChannelFirst)
{
    PluginState state;
    state.cabEffectID = -1;
    state.irSampleRate = 48000.0f;
    // One sample is 4 bytes, which Base64 writes as 8 characters with two of them padding.
    // Different values in the two channels make a swap visible.
    state.irBuffer.setSize (2, 1);
    state.irBuffer.setSample (0, 0, 1.0f);  // 00 00 80 3f
    state.irBuffer.setSample (1, 0, -0.5f); // 00 00 00 bf

    auto document = state.createXML (true);
    const auto* data = document->getChildByName ("IRLoader")->getChildByName ("AudioBufferData");
    ASSERT_NE (data, nullptr);
    EXPECT_EQ (PresetUtil::toText (*data), R"(<AudioBufferData NumSamples="1"><Channel Index="1" Data="AAAAvw=="/>)"
                                           R"(<Channel Index="0" Data="AACAPw=="/></AudioBufferData>)");

    // Three samples are 12 bytes, a multiple of three, so the 16 characters carry no padding.
    juce::AudioBuffer<float> three (1, 3);
    three.clear();
    const auto element = AudioBufferXml::audioBufferToXml (three);
    EXPECT_EQ (element->getFirstChildElement()->getStringAttribute ("Data"), "AAAAAAAAAAAAAAAA");

    // Reads the same document back: although channel 1 stands first in it, the Index attribute has
    // to put the samples into the right channels.
    const PluginState back (*document);
    ASSERT_EQ (back.irBuffer.getNumChannels(), 2);
    ASSERT_EQ (back.irBuffer.getNumSamples(), 1);
    EXPECT_EQ (bitsOf (back.irBuffer.getSample (0, 0)), bitsOf (1.0f));
    EXPECT_EQ (bitsOf (back.irBuffer.getSample (1, 0)), bitsOf (-0.5f));
}

TEST (SoundStateDocument, FileNamesAreEscapedByTheXmlWriterAndReadBackUnchanged)
{
    PluginState state;
    state.cabEffectID = -1;
    // The two escaped bytes are the UTF-8 form of one character, code point 233, which the writer
    // turns into &#233;. The apostrophes stay as they are because the attribute is enclosed in
    // double quotes. The dot after the escape is not a hexadecimal digit, so it ends the escape.
    state.irFileName = juce::String::fromUTF8 ("Cab \"4x12\" <R&B> 'V30' \xc3\xa9.wav");

    const auto text = PresetUtil::toText (*state.createXML (true));
    EXPECT_TRUE (text.contains ("FileName=\"Cab &quot;4x12&quot; &lt;R&amp;B&gt; 'V30' &#233;.wav\"")) << text;
    EXPECT_EQ (read (text).irFileName, state.irFileName);
}

// ---- round trips ---------------------------------------------------------------------------------------

PluginState& fillEveryField (PluginState& state)
{
    state.presetEdited = true;
    state.ampEffectID = 918;
    state.ampChannel = 2;
    // Needed for the response to be written at all: with another cabinet, the buffer, rate, bit
    // width and file name set below would not reach the document.
    state.cabEffectID = -1;
    state.inputGain = -12.5f;
    state.outputGain = 6.25f;
    state.ampBypass = true;
    state.cabBypass = true;
    // May be a value that two decimals cannot hold exactly, since this field is written with 20.
    state.noiseGateReduction = 0.3f;
    const float ampValues[] = { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 0.05f, 0.95f };
    for (int i = 0; i < 7; ++i)
        state.ampKnobValues.set (i, ampValues[i]);
    state.cabKnobValues.set (0, -4.5f);
    state.cabKnobValues.set (1, 8000.0f);
    state.cabKnobValues.set (2, 80.0f);
    state.irLoaderKnobValues.set (0, 12000.0f);
    state.irLoaderKnobValues.set (1, 60.0f);
    state.irLoaderKnobValues.set (2, 3.0f);
    state.noiseGateOn = true;
    state.currentPresetIndex = 37;
    state.irSampleRate = 48000.0f;
    state.irBitWidth = 24;
    state.irFileName = "Room A.wav";
    state.midiReceivingChannel = 16;
    state.pedalEffectID = 29;
    state.pedalBypass = false;
    state.delayBypass = false;
    state.reverbBypass = false;
    for (int i = 0; i < 4; ++i)
        state.pedalKnobValues.set (i, 0.75f);
    state.delayKnobValues.set (0, 0.0f);
    state.delayKnobValues.set (1, 1.0f);
    state.delayKnobValues.set (2, 0.5f);
    state.reverbMix = 0.75f;

    // Awkward bit patterns: every one must come back exactly.
    const float samples[] = { 1.0f,
                              -0.0f,
                              std::numeric_limits<float>::denorm_min(),
                              std::numeric_limits<float>::max(),
                              -std::numeric_limits<float>::min(),
                              0.1f,
                              1.0f / 3.0f };
    // The samples are all finite, as the reader refuses a response that holds NaN or infinity.
    state.irBuffer.setSize (2, (int) std::size (samples));
    for (int i = 0; i < (int) std::size (samples); ++i)
    {
        state.irBuffer.setSample (0, i, samples[i]);
        // The second channel gets its own bit patterns, with the sign flipped. Half of the
        // smallest denormal rounds to zero, so that sample becomes -0.0f, and half of the smallest
        // normal number becomes a denormal.
        state.irBuffer.setSample (1, i, -samples[i] * 0.5f);
    }
    return state;
}

// The sizes are asserted first because the loops index b by the dimensions of a. Samples are
// compared by bits, so a lost sign of zero fails, and EXPECT lets the loop go on and report the
// other differences.
void expectSameIR (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    ASSERT_EQ (a.getNumChannels(), b.getNumChannels());
    ASSERT_EQ (a.getNumSamples(), b.getNumSamples());
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            EXPECT_EQ (bitsOf (a.getSample (c, i)), bitsOf (b.getSample (c, i))) << "channel " << c << " sample " << i;
}

TEST (SoundStateRoundTrip, StateFormThroughTheBlockKeepsEveryField)
{
    PluginState original;
    fillEveryField (original);

    // Takes the whole route of a saved state: document, binary block, the framework's reader, and
    // a new PluginState built from the element.
    juce::MemoryBlock block;
    PresetUtil::copyXmlToBinary (*original.createXML (false), block);
    const auto document = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (document, nullptr);
    const PluginState back (*document);

    EXPECT_EQ (back.presetEdited, true);
    EXPECT_EQ (back.ampEffectID, 918);
    EXPECT_EQ (back.ampChannel, 2);
    EXPECT_EQ (back.cabEffectID, -1);
    EXPECT_EQ (back.inputGain, -12.5f);
    EXPECT_EQ (back.outputGain, 6.25f);
    EXPECT_EQ (back.ampBypass, true);
    EXPECT_EQ (back.cabBypass, true);
    EXPECT_EQ (back.noiseGateReduction, 0.3f);
    EXPECT_EQ (entries (back.ampKnobValues), entries (original.ampKnobValues));
    // The extra parentheses around Entries are needed because the preprocessor splits macro
    // arguments at commas inside braces.
    EXPECT_EQ (entries (back.cabKnobValues), (Entries { { 0, -4.5f }, { 1, 8000.0f }, { 2, 80.0f } }));
    EXPECT_EQ (entries (back.irLoaderKnobValues), (Entries { { 0, 12000.0f }, { 1, 60.0f }, { 2, 3.0f } }));
    EXPECT_EQ (back.noiseGateOn, true);
    EXPECT_EQ (back.currentPresetIndex, 37);
    EXPECT_EQ (back.irSampleRate, 48000.0f);
    EXPECT_EQ (back.irBitWidth, 24);
    EXPECT_EQ (back.irFileName, "Room A.wav");
    EXPECT_EQ (back.midiReceivingChannel, 16);
    EXPECT_EQ (back.pedalEffectID, 29);
    EXPECT_EQ (back.pedalBypass, false);
    EXPECT_EQ (back.delayBypass, false);
    EXPECT_EQ (back.reverbBypass, false);
    EXPECT_EQ (entries (back.pedalKnobValues), entries (original.pedalKnobValues));
    EXPECT_EQ (entries (back.delayKnobValues), (Entries { { 0, 0.0f }, { 1, 1.0f }, { 2, 0.5f } }));
    EXPECT_EQ (back.reverbMix, 0.75f);
    expectSameIR (back.irBuffer, original.irBuffer);

    // Written again, the document is the same text: nothing drifts from save to save.
    EXPECT_EQ (PresetUtil::toText (*back.createXML (false)), PresetUtil::toText (*original.createXML (false)));
}

TEST (SoundStateRoundTrip, ValuesComeBackRoundedToTheirWrittenDecimals)
{
    PluginState original;
    // 1.006 is written as 1.01. 0.125 is exact in binary and lies halfway between two decimals; it
    // goes up to 0.13. -0.004 rounds to zero, and the comparison with 0.0f accepts a zero of
    // either sign.
    original.inputGain = 1.006f;
    original.outputGain = -0.004f;
    original.reverbMix = 0.125f;
    original.ampKnobValues.set (0, 0.333f);
    original.noiseGateReduction = 0.123456789f;

    // The state form is required here, because the preset form holds neither the gains nor the
    // gate reduction.
    const PluginState back (*original.createXML (false));
    EXPECT_EQ (back.inputGain, 1.01f);
    EXPECT_EQ (back.outputGain, 0.0f);
    EXPECT_EQ (back.reverbMix, 0.13f);
    EXPECT_EQ (back.ampKnobValues[0], 0.33f);
    EXPECT_EQ (back.noiseGateReduction, 0.123456789f); // 20 decimals hold every float
}

TEST (SoundStateRoundTrip, PresetFormLeavesGainsGateAndPresetIdAtTheirDefaults)
{
    PluginState original;
    fillEveryField (original);

    // The preset form has no elements for these six fields, so the reader leaves the new state's
    // values in place. An input gain of -12.5, for instance, comes back as 0.
    const PluginState back (*original.createXML (true));
    EXPECT_EQ (back.presetEdited, false);
    EXPECT_EQ (back.inputGain, 0.0f);
    EXPECT_EQ (back.outputGain, 0.0f);
    EXPECT_EQ (back.noiseGateOn, false);
    EXPECT_EQ (back.noiseGateReduction, 0.0f);
    EXPECT_EQ (back.currentPresetIndex, 0);
    // ... while the sound itself is all there.
    EXPECT_EQ (back.ampEffectID, 918);
    EXPECT_EQ (back.reverbMix, 0.75f);
    expectSameIR (back.irBuffer, original.irBuffer);
}

TEST (SoundStateRoundTrip, WithoutTheUserImpulseResponseNoLoaderIsWrittenOrRead)
{
    PluginState original;
    fillEveryField (original);
    // The state still holds samples, a file name and loader knob values when the cabinet changes,
    // so the test shows that the cabinet decides what is written, not whether a response is
    // present.
    original.cabEffectID = 812;

    const auto document = original.createXML (false);
    EXPECT_EQ (document->getChildByName ("IRLoader"), nullptr);
    EXPECT_EQ (document->getChildByName ("IRLoaderKnobValues"), nullptr);

    const PluginState back (*document);
    EXPECT_EQ (back.cabEffectID, 812);
    // These are the new state's loader knob values, not the 12000, 60 and 3 that fillEveryField
    // set.
    EXPECT_EQ (entries (back.irLoaderKnobValues), (Entries { { 0, 20000.0f }, { 1, 20.0f }, { 2, -10.0f } }));
    EXPECT_EQ (back.irBuffer.getNumSamples(), 0);
    EXPECT_EQ (back.irFileName, "");
}

// ---- reading rules -------------------------------------------------------------------------------------

TEST (SoundStateReading, AnEmptyDocumentGivesTheNewStateExceptCabinetOne)
{
    for (const char* text : { "<Preset/>", "<Anything Version=\"7\"><Unknown Value=\"3\"/></Anything>" })
    {
        // The new state has cabinet 810, but a document without a CabEffectID element reads as
        // cabinet 1. The expected text is therefore the new state's text with that one value
        // replaced; the quotes in the search string keep it from matching part of a longer number.
        const PluginState fresh;
        const auto state = read (text);
        EXPECT_EQ (state.cabEffectID, 1) << text;
        EXPECT_EQ (PresetUtil::toText (*state.createXML (false)),
                   PresetUtil::toText (*fresh.createXML (false)).replace ("\"810\"", "\"1\""))
            << text;
    }
}

TEST (SoundStateReading, ADocumentOfAnotherVersionIsReadAsTheOneWritten)
{
    // A document from a later (or an earlier, or a broken) writer: the version says nothing about how to read it,
    // so every field is taken as the written one holds it.
    PluginState original;
    fillEveryField (original);
    const auto written = PresetUtil::toText (*original.createXML (false));
    ASSERT_TRUE (written.startsWith (R"(<PluginState Version="1">)"));
    for (const char* root : { R"(<PluginState Version="2">)", R"(<PluginState Version="0">)",
                              R"(<PluginState Version="1.1.0">)", R"(<PluginState>)", R"(<Preset Version="-7">)" })
    {
        // Swaps the root and keeps the children: the text after the first ">" and before the last
        // "</" is the content of the root. The closing tag must match the new root or the text
        // would not parse.
        const auto text = juce::String (root)
                          + written.fromFirstOccurrenceOf (">", false, false).upToLastOccurrenceOf ("</", false, false)
                          + (juce::String (root).startsWith ("<Preset") ? "</Preset>" : "</PluginState>");
        // The state read is written again in the state form, which puts back the PluginState root
        // and Version 1 whatever the input had. Equality with the original text thus compares the
        // fields. The Preset root in the list carries the state-only elements too, and they are
        // read under it.
        EXPECT_EQ (PresetUtil::toText (*read (text).createXML (false)), written) << root;
    }
}

TEST (SoundStateReading, TagsIgnoreCaseAttributesDoNot)
{
    EXPECT_TRUE (read (R"(<Preset><noiseagateon Value="1"/></Preset>)").noiseGateOn);
    EXPECT_TRUE (read (R"(<Preset><NOISEAGATEON Value="1"/></Preset>)").noiseGateOn);
    // The tag is spelled NoiseaGateOn in the stored form, and that spelling has to stay for saved
    // documents to be read; NoiseGateOn is an unknown element and is ignored.
    EXPECT_FALSE (read (R"(<Preset><NoiseGateOn Value="1"/></Preset>)").noiseGateOn);
    EXPECT_FALSE (read (R"(<Preset><NoiseaGateOn value="1"/></Preset>)").noiseGateOn);
    EXPECT_EQ (read (R"(<Preset><ampeffectid Value="907"/></Preset>)").ampEffectID, 907);
    // The result is 0 and not the default 901. The element is found, so its missing Value is read
    // as 0; a default survives only where the element itself is absent.
    EXPECT_EQ (read (R"(<Preset><AmpEffectID value="907"/></Preset>)").ampEffectID, 0);
    EXPECT_EQ (read (R"(<Preset><REVERBMIX Value="0.25"/></Preset>)").reverbMix, 0.25f);
}

TEST (SoundStateReading, ScalarsFollowTheIntegerAndDecimalRules)
{
    // One text is tried in three fields that read it differently: as a switch, as an integer and
    // as a decimal number.
    struct Case
    {
        const char* value;
        bool flag;
        int integer;
        float decimal;
    };
    // A switch is on when the integer part is not zero, so "0.9" is off while the gain still reads
    // 0.9, and "true" is off because it holds no digits. Leading space is skipped and reading
    // stops at the first character that does not fit, so " 12x" gives 12. The integer of "-2.5e1"
    // ends at the dot and gives -2, while the decimal reads the exponent and gives -25, which is
    // then limited to -15.
    const Case cases[] = { { "1", true, 1, 1.0f },        { "7", true, 7, 7.0f }, { "0", false, 0, 0.0f },
                           { "true", false, 0, 0.0f },    { "2", true, 2, 2.0f }, { "-1", true, -1, -1.0f },
                           { " 12x", true, 12, 12.0f },   { "", false, 0, 0.0f }, { "0.9", false, 0, 0.9f },
                           { "-2.5e1", true, -2, -15.0f } }; // -25 dB is below the input knob's -15
    for (const auto& c : cases)
    {
        const juce::String value (c.value);
        const auto state = read ("<Preset><AmpBypass Value=\"" + value + "\"/><AmpChannel Value=\"" + value
                                 + "\"/><InputGain Value=\"" + value + "\"/></Preset>");
        EXPECT_EQ (state.ampBypass, c.flag) << c.value;
        EXPECT_EQ (state.ampChannel, c.integer) << c.value;
        EXPECT_EQ (state.inputGain, c.decimal) << c.value;
    }

    EXPECT_FALSE (read (R"(<Preset><PedalBypass/></Preset>)").pedalBypass); // missing attribute reads 0
    // Among scalar elements with the same tag the first one counts, the opposite of equal indices
    // in a knob list. The two lines after it show the values for absent elements: cabinet 1 and
    // amplifier 901.
    EXPECT_EQ (read (R"(<Preset><AmpEffectID Value="907"/><AmpEffectID Value="918"/></Preset>)").ampEffectID, 907);
    EXPECT_EQ (read (R"(<Preset><AmpEffectID Value="907"/></Preset>)").cabEffectID, 1);
    EXPECT_EQ (read (R"(<Preset><CabEffectID Value="805"/></Preset>)").ampEffectID, 901);
}

TEST (SoundStateReading, KnobListsSetEntriesOverTheDefaults)
{
    // Setting key 0 leaves the default entries for keys 1 and 2 in the map; a list in the document
    // does not replace the map as a whole.
    EXPECT_EQ (
        entries (
            read (R"(<Preset><CabKnobValues><Knob Index="0" Value="3.5"/></CabKnobValues></Preset>)").cabKnobValues),
        (Entries { { 0, 3.5f }, { 1, 20000.0f }, { 2, 20.0f } }));

    // The later of two equal indices wins; any child tag counts; a child without "Index" sets key 0.
    const auto state = read (R"(<Preset><AmpKnobValues>)"
                             R"(<Knob Index="3" Value="0.1"/><Knob Index="3" Value="0.9"/>)"
                             R"(<Dial Index="4" Value="0.4"/><Knob Value="0.6"/><Knob Index="5"/>)"
                             R"(</AmpKnobValues></Preset>)");
    // Key 5 has no Value and reads 0, while the child without an Index lands on key 0 with 0.6.
    EXPECT_EQ (entries (state.ampKnobValues), (Entries { { 0, 0.6f }, { 3, 0.9f }, { 4, 0.4f }, { 5, 0.0f } }));
}

TEST (SoundStateReading, AnImpulseResponseIsReadWhateverTheCabinetSays)
{
    // Writing depends on cabinet -1, reading does not: with cabinet 805 the samples and their
    // details are still taken over, though writing this state again would leave them out.
    const auto state = read (R"(<Preset><CabEffectID Value="805"/>)"
                             R"(<IRLoader SampleRate="44100.00" BitWidth="16" FileName="a.wav">)"
                             R"(<AudioBufferData NumSamples="1"><Channel Index="0" Data="AACAPw=="/></AudioBufferData>)"
                             R"(</IRLoader></Preset>)");
    EXPECT_EQ (state.cabEffectID, 805);
    EXPECT_EQ (state.irSampleRate, 44100.0f);
    EXPECT_EQ (state.irBitWidth, 16);
    EXPECT_EQ (state.irFileName, "a.wav");
    ASSERT_EQ (state.irBuffer.getNumSamples(), 1);
    EXPECT_EQ (state.irBuffer.getSample (0, 0), 1.0f);
}

// ---- defensive decoding ----------------------------------------------------------------------------------

struct CorruptIR
{
    // Printed when a check fails, to tell which row of the table it came from.
    const char* what;
    juce::String loaderContent; // the children of "IRLoader"
};

// Takes the number as text so that a case can hold values no int could, such as 99999999999.
// Nothing is escaped, so the arguments must be valid inside XML.
juce::String bufferData (const juce::String& numSamples, const juce::String& channels)
{
    return "<AudioBufferData NumSamples=\"" + numSamples + "\">" + channels + "</AudioBufferData>";
}

// The data is passed as it is, valid Base64 or not, which lets the cases place a defect exactly
// where they want it.
juce::String channel (const juce::String& index, const juce::String& data)
{
    return "<Channel Index=\"" + index + "\" Data=\"" + data + "\"/>";
}

// A stored response that cannot be read leaves no response at all: no samples, and neither its rate, bit width
// nor file name, so nothing shows a response that does not play. Only an "IRLoader" without any data keeps them.
TEST (SoundStateReading, CorruptImpulseResponsesLeaveNoResponseAndTheRestIsRead)
{
    const auto one = base64OfFloats ({ 0.5f });
    const auto two = base64OfFloats ({ 0.5f, 0.25f });
    const auto nan = base64OfFloats ({ 0.5f, std::numeric_limits<float>::quiet_NaN() });
    const auto inf = base64OfFloats ({ std::numeric_limits<float>::infinity() });

    // With NumSamples at 2097152, one channel takes 8 MiB. Room for 2000 of them would come to
    // about 15.6 GiB, so a decoder that sized its buffer from these two numbers before looking at
    // the data would ask for that much.
    juce::String manyEmptyChannels;
    for (int i = 0; i < 2000; ++i)
        manyEmptyChannels << channel (juce::String (i), "");

    // Apart from the first two rows, each case spoils one property of a small AudioBufferData
    // element. An index has to be below the number of Channel children, so index 1 is out of range
    // when there is one child and valid when there are two. The rows with two channels show that
    // one unreadable channel discards the readable one as well.
    const CorruptIR cases[] = {
        { "no child", "" },
        { "first child is not AudioBufferData", "<Buffer NumSamples=\"1\">" + channel ("0", one) + "</Buffer>" },
        { "character outside the alphabet", bufferData ("1", channel ("0", "AAC@Pw==")) },
        { "white space in the data", bufferData ("1", channel ("0", "AACA Pw==")) },
        { "padding in second place", bufferData ("1", channel ("0", "A=AAAAAA")) },
        { "last group too short", bufferData ("1", channel ("0", "AACAPw")) },
        { "one bad channel drops both", bufferData ("1", channel ("1", one) + channel ("0", "!!!!")) },
        { "index past the channels", bufferData ("1", channel ("1", one)) },
        { "index far past the channels", bufferData ("1", channel ("0", one) + channel ("99999999999", one)) },
        { "negative index", bufferData ("1", channel ("-1", one)) },
        { "data shorter than NumSamples", bufferData ("2", channel ("0", one)) },
        { "no data at all", bufferData ("1", "<Channel Index=\"0\"/>") },
        { "one channel short", bufferData ("2", channel ("1", two) + channel ("0", one)) },
        { "NumSamples just above the cap", bufferData ("2097153", channel ("0", one)) },
        { "NumSamples at INT_MAX", bufferData ("2147483647", channel ("0", one)) },
        { "NumSamples beyond int", bufferData ("99999999999", channel ("0", one)) },
        { "NumSamples 0", bufferData ("0", channel ("0", one)) },
        { "NumSamples negative", bufferData ("-5", channel ("0", one)) },
        { "NumSamples missing", "<AudioBufferData>" + channel ("0", one) + "</AudioBufferData>" },
        { "not a number in the samples", bufferData ("2", channel ("0", nan)) },
        { "infinite sample", bufferData ("1", channel ("0", inf)) },
        { "thousands of channels without data at the cap", bufferData ("2097152", manyEmptyChannels) },
    };

    for (const auto& c : cases)
    {
        // One element stands before the loader and another after it, so the checks show that
        // reading goes on past the unreadable response and does not drop what was read earlier.
        const auto state = read (R"(<Preset><AmpEffectID Value="912"/><CabEffectID Value="-1"/>)"
                                 R"(<IRLoader SampleRate="48000" BitWidth="24" FileName="edited.wav">)"
                                 + c.loaderContent + R"(</IRLoader><ReverbMix Value="0.3"/></Preset>)");
        // The row with no child is the one case where the rate, bit width and file name are kept.
        // The wrong first child counts as data that cannot be read, so its details are cleared.
        const bool noData = c.loaderContent.isEmpty();
        // Both dimensions have to be 0; a buffer with channels but no samples would pass one of
        // the checks and fail the other.
        EXPECT_EQ (state.irBuffer.getNumSamples(), 0) << c.what;
        EXPECT_EQ (state.irBuffer.getNumChannels(), 0) << c.what;
        EXPECT_EQ (state.irSampleRate, noData ? 48000.0f : 0.0f) << c.what;
        EXPECT_EQ (state.irBitWidth, noData ? 24 : 0) << c.what;
        EXPECT_EQ (state.irFileName, noData ? "edited.wav" : "") << c.what;
        EXPECT_EQ (state.ampEffectID, 912) << c.what;
        EXPECT_EQ (state.cabEffectID, -1) << c.what;
        EXPECT_EQ (state.reverbMix, 0.3f) << c.what;
    }
}

// A stored response is held to what a response file is held to: at most eight channels, a rate from 8000 to
// 384000 Hz. One beyond them is no response, as if none were stored; the rest of the state is read.
TEST (SoundStateReading, AStoredResponseIsHeldToTheRulingsOfResponseFiles)
{
    const auto one = base64OfFloats ({ 0.5f });
    // Builds count channels of one sample each, from the highest index down to 0 as the writer
    // does. The indices are all in range, so the number of channels is the one thing that can get
    // the response refused.
    const auto channels = [&] (int count) {
        juce::String all;
        for (int i = count - 1; i >= 0; --i)
            all << channel (juce::String (i), one);
        return bufferData ("1", all);
    };
    // The limits belong to the accepted range: 8 channels, 8000 Hz and 384000 Hz are installed,
    // and one step beyond is not. An empty or non-numeric rate reads as 0 and falls below the
    // lower limit.
    const struct
    {
        const char* what;
        juce::String rate, data;
        bool installed;
    } cases[] = {
        { "eight channels", "48000", channels (8), true },
        { "nine channels", "48000", channels (9), false },
        { "fifty channels", "48000", channels (50), false },
        { "8000 Hz", "8000", channels (1), true },
        { "7999 Hz", "7999", channels (1), false },
        { "384000 Hz", "384000", channels (1), true },
        { "384001 Hz", "384001", channels (1), false },
        { "no rate", "", channels (1), false },
        { "a rate that is no number", "fast", channels (1), false },
        { "a negative rate", "-44100", channels (1), false },
    };
    for (const auto& c : cases)
    {
        const auto text = R"(<Preset><CabEffectID Value="-1"/><IRLoader SampleRate=")" + c.rate
                          + R"(" BitWidth="16" FileName="held.wav">)" + c.data
                          + R"(</IRLoader><ReverbMix Value="0.3"/></Preset>)";
        const auto state = read (text);
        EXPECT_EQ (state.irBuffer.getNumSamples(), c.installed ? 1 : 0) << c.what;
        EXPECT_EQ (state.irFileName, c.installed ? "held.wav" : "") << c.what;
        // The expected rate is parsed from the case's own text, and a refused response has 0 in
        // its place.
        EXPECT_EQ (state.irSampleRate, c.installed ? c.rate.getFloatValue() : 0.0f) << c.what;
        EXPECT_EQ (state.irBitWidth, c.installed ? 16 : 0) << c.what;
        EXPECT_EQ (state.reverbMix, 0.3f) << c.what;

        // The decoder alone refuses more channels than that, before it decodes or allocates anything.
        const auto document = parse (text);
        const auto* element = document->getChildByName ("IRLoader")->getFirstChildElement();
        // The two sides must agree in every row. The rate stands on the IRLoader element, which
        // the decoder is not given, so it returns a buffer for the rows with a bad rate; those are
        // refused while the state is being read.
        EXPECT_EQ (AudioBufferXml::xmlToAudioBuffer (*element) == nullptr, element->getNumChildElements() > 8)
            << c.what;
    }
}

// The stored samples are read as the framework's own Base64 decoder reads them, quirks included.
TEST (SoundStateReading, ResponseDataReadsAsTheFrameworksBase64Decoder)
{
    // The texts place padding, a missing character, a second group after padding and a character
    // outside ASCII in various positions. What each should give is not written down; the
    // framework's decoder supplies it below, so the test follows that decoder if it changes.
    const juce::String cases[] = {
        "AACAPw==", "AACAP===", "AACAPw=A",         "AAC=PwAA", "AACAPwAAgD8=",
        "AACAPwAA", "AACA=w==", "AACAPw=",          "AACA",     "AA==AACAPw==",
        "ZZZZ",     "+/+/",     "AACAPw==AACAPw==", "",         juce::String::fromUTF8 ("AACAP\xc3\xa9=="),
    };
    for (const auto& data : cases)
    {
        juce::MemoryBlock reference;
        bool readable;
        {
            // The stream has to be destroyed before the block is used: until then the block may be
            // larger than the data written to it, and getSize would be wrong. That is the reason
            // for the inner scope.
            juce::MemoryOutputStream out (reference, false);
            readable = juce::Base64::convertFromBase64 (out, data);
        }
        const auto buffer = AudioBufferXml::xmlToAudioBuffer (*parse (bufferData ("1", channel ("0", data))));
        // One sample needs four bytes. Text that decodes to fewer, such as "AACA" with three or
        // the empty text with none, is as unusable as text the decoder refuses.
        if (! readable || reference.getSize() < 4)
        {
            EXPECT_EQ (buffer, nullptr) << data;
            continue;
        }
        float first;
        std::memcpy (&first, reference.getData(), 4); // x86: little-endian
        // Bytes can decode without error and still form a NaN or an infinity, which
        // xmlToAudioBuffer refuses.
        if (! std::isfinite (first))
        {
            EXPECT_EQ (buffer, nullptr) << data;
            continue;
        }
        ASSERT_NE (buffer, nullptr) << data;
        EXPECT_EQ (buffer->getSample (0, 0), first) << data;
    }
}

TEST (SoundStateReading, TheDecoderTakesWhatTheFormatAllows)
{
    // Longer data than NumSamples: the first samples count. Equal indices: the later child wins.
    auto buffer = AudioBufferXml::xmlToAudioBuffer (*parse (
        bufferData ("1", channel ("0", base64OfFloats ({ 0.5f, 0.25f })) + channel ("0", base64OfFloats ({ -1.0f })))));
    ASSERT_NE (buffer, nullptr);
    // The channel count is the number of children, not the number of different indices. Both
    // children carry index 0, so channel 0 ends up with the later -1.0 and channel 1, which no
    // child fills, stays silent.
    ASSERT_EQ (buffer->getNumChannels(), 2);
    EXPECT_EQ (buffer->getSample (0, 0), -1.0f);
    EXPECT_EQ (buffer->getSample (1, 0), 0.0f);

    // The replacement changes the opening and the closing tag together, so the text still parses
    // and just the case of the name differs.
    EXPECT_NE (AudioBufferXml::xmlToAudioBuffer (
                   *parse (bufferData ("1", channel ("0", "AACAPw==")).replace ("AudioBufferData", "audiobufferdata"))),
               nullptr);
    // The element's name is checked even when it announces no samples; an AudioBufferData element
    // with NumSamples 0 is what the writer produces for an empty buffer.
    EXPECT_EQ (AudioBufferXml::xmlToAudioBuffer (*parse ("<Other NumSamples=\"0\"/>")), nullptr);

    // The longest response the loader can produce still comes through whole.
    juce::AudioBuffer<float> longest (1, AudioBufferXml::MAX_IR_SAMPLES);
    // A repeating ramp instead of silence, so a last sample that was lost or replaced by zero
    // would not go unnoticed.
    for (int i = 0; i < longest.getNumSamples(); ++i)
        longest.setSample (0, i, (float) (i % 1000) / 1000.0f);
    const auto decoded = AudioBufferXml::xmlToAudioBuffer (*AudioBufferXml::audioBufferToXml (longest));
    ASSERT_NE (decoded, nullptr);
    // The length is asserted before the last sample is read, which would otherwise lie outside a
    // shorter buffer.
    ASSERT_EQ (decoded->getNumSamples(), AudioBufferXml::MAX_IR_SAMPLES);
    EXPECT_EQ (decoded->getSample (0, AudioBufferXml::MAX_IR_SAMPLES - 1),
               longest.getSample (0, AudioBufferXml::MAX_IR_SAMPLES - 1));
}
} // namespace
