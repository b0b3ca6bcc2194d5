/*
 * Turns the sound settings into an XML document and back. createXML builds the tree child by
 * child, while reading looks children up by tag name instead of by position. The document
 * constructor starts from the defaults, lays the document's values over them and then limits the
 * knob maps, so the limits have to follow the reads. The impulse response goes through
 * AudioBufferXml, and whether it is accepted also decides if its rate, bit width and file name are
 * taken.
 */
#include "core/state/PluginState.h"

#include "core/text/AudioBufferXml.h"
#include "core/text/NumberFormat.h"

namespace
{
// The keys mean different things in the two cabinet maps: the high cut is key 1 here but key 0 in
// the impulse-response map below, so entries cannot be copied from one to the other by key.
void setDefaultCabKnobs (PluginState::KnobMap& map)
{
    map.set (0, 0.0f);
    map.set (1, 20000.0f);
    map.set (2, 20.0f);
}

void setDefaultIRLoaderKnobs (PluginState::KnobMap& map)
{
    map.set (0, 20000.0f);
    map.set (1, 20.0f);
    map.set (2, -10.0f);
}

// These stay in force for keys a document leaves out: a list that gives only key 1 replaces that
// one and keeps 0 and 2 at 0.5.
void setDefaultDelayKnobs (PluginState::KnobMap& map)
{
    for (int i = 0; i < 3; ++i)
        map.set (i, 0.5f);
}

// ---- writing: every child goes in front of those already there, so the document reads in the
// reverse of the order of the calls below.
void prependValue (juce::XmlElement& parent, const juce::String& tag, const juce::String& value)
{
    // Created with a plain new because prependChildElement takes ownership; the parent deletes it.
    auto* element = new juce::XmlElement (tag);
    element->setAttribute (ATTR_VALUE, value);
    parent.prependChildElement (element);
}

void prependInt (juce::XmlElement& parent, const juce::String& tag, int value)
{
    prependValue (parent, tag, juce::String (value));
}

void prependFlag (juce::XmlElement& parent, const juce::String& tag, bool value)
{
    prependValue (parent, tag, value ? "1" : "0");
}

// Writes one list element with a knob child per map entry. Since each knob is put in front of the
// last, the list runs against the iterator: keys 0, 1, 2 visited in that order are written as 2,
// 1, 0. An empty map still gives an empty list element.
void prependKnobs (juce::XmlElement& parent, const juce::String& tag, const PluginState::KnobMap& map)
{
    auto* list = new juce::XmlElement (tag);
    // HashMap's iterator walks slot by slot from slot 0, each chain from its head.
    for (PluginState::KnobMap::Iterator it (map); it.next();)
    {
        auto* knob = new juce::XmlElement (TAG_KNOB);
        knob->setAttribute (ATTR_INDEX, it.getKey());
        knob->setAttribute (ATTR_VALUE, NumberFormat::twoDecimals (it.getValue()));
        list->prependChildElement (knob);
    }
    parent.prependChildElement (list);
}

// ---- reading
const juce::XmlElement* findChild (const juce::XmlElement& root, const juce::String& tag)
{
    // The first match wins, so a second element with the same tag is ignored. Letter case does not
    // matter.
    for (auto* child : root.getChildIterator())
        if (child->getTagName().compareIgnoreCase (tag) == 0)
            return child;
    return nullptr;
}

// A missing element leaves the field as it was, which is how the caller's default survives. An
// element without the value attribute is different: its text is empty, which reads as 0 and
// overwrites the field.
void readInt (const juce::XmlElement& root, const juce::String& tag, int& field)
{
    if (auto* element = findChild (root, tag))
        field = NumberFormat::readInt (element->getStringAttribute (ATTR_VALUE));
}

void readFlag (const juce::XmlElement& root, const juce::String& tag, bool& field)
{
    if (auto* element = findChild (root, tag))
        field = NumberFormat::readInt (element->getStringAttribute (ATTR_VALUE)) != 0;
}

void readFloat (const juce::XmlElement& root, const juce::String& tag, float& field)
{
    if (auto* element = findChild (root, tag))
        field = NumberFormat::readFloat (element->getStringAttribute (ATTR_VALUE));
}

// A float field (plain or atomic) limited to a knob's range.
template <typename Field>
void readLimited (const juce::XmlElement& root, const juce::String& tag, float lowest, float highest, Field& field)
{
    // Goes through a plain float because readFloat needs a float reference, which an atomic field
    // cannot give. When the element is missing, the field's present value is limited and stored
    // back.
    float value = field;
    readFloat (root, tag, value);
    field = juce::jlimit (lowest, highest, value);
}

// Limits an entry the map holds; a missing one stays missing.
void limitEntry (PluginState::KnobMap& map, int key, float lowest, float highest)
{
    if (map.contains (key))
        map.set (key, juce::jlimit (lowest, highest, map[key]));
}

void limitToUnit (PluginState::KnobMap& map)
{
    for (PluginState::KnobMap::Iterator it (map); it.next();)
        if (! (it.getValue() >= 0.0f && it.getValue() <= 1.0f))
            map.set (it.getKey(), juce::jlimit (0.0f, 1.0f, it.getValue()));
}

// Whether an impulse-response data element holds a response at all (any sample count but 0, or any channel),
// as opposed to saying that none was loaded.
bool storesResponse (const juce::XmlElement& data)
{
    // A negative count also passes as a stored response: with "-5" and no channels this is true,
    // the decoder then gives a buffer of no samples, and the constructor refuses it.
    return data.getNumChildElements() > 0
           || NumberFormat::readInt (data.getStringAttribute (AudioBufferXml::ATTR_NUM_SAMPLES)) != 0;
}

// Entries are set over what the map holds; defaults the list does not mention stay.
void readKnobs (const juce::XmlElement& root, const juce::String& tag, PluginState::KnobMap& map)
{
    // The children's tag names are not checked, and when an index occurs twice the later entry
    // wins. A child without an index attribute sets key 0.
    if (auto* list = findChild (root, tag))
        for (auto* knob : list->getChildIterator())
            map.set (NumberFormat::readInt (knob->getStringAttribute (ATTR_INDEX)),
                     NumberFormat::readFloat (knob->getStringAttribute (ATTR_VALUE)));
}
} // namespace

PluginState::PluginState()
{
    setDefaultCabKnobs (cabKnobValues);
    setDefaultIRLoaderKnobs (irLoaderKnobValues);
    setDefaultDelayKnobs (delayKnobValues);
    irBuffer.clear();
}

PluginState::PluginState (const juce::XmlElement& document) : PluginState (document, nullptr) {}

// Delegates to the default constructor first, so each field has a value before the document is
// read. decodedResponse may be null, in which case the data is decoded here; otherwise it is only
// read and copied, and stays the caller's.
PluginState::PluginState (const juce::XmlElement& document, const juce::AudioBuffer<float>* decodedResponse)
    : PluginState()
{
    // The one field whose document default differs from the new state: 1 names no cabinet.
    cabEffectID = 1;

    readFlag (document, TAG_PRESET_EDITED, presetEdited);
    readInt (document, TAG_AMP_EFF, ampEffectID);
    readInt (document, TAG_AMP_CHANNEL, ampChannel);
    readInt (document, TAG_CAB_EFF, cabEffectID);
    readLimited (document, TAG_INPUT_GAIN, KnobRange::INPUT_GAIN_MIN_DB, KnobRange::INPUT_GAIN_MAX_DB, inputGain);
    readLimited (document, TAG_OUTPUT_GAIN, KnobRange::OUTPUT_GAIN_MIN_DB, KnobRange::OUTPUT_GAIN_MAX_DB, outputGain);
    readFlag (document, TAG_AMP_BYPASS, ampBypass);
    readFlag (document, TAG_CAB_BYPASS, cabBypass);
    readLimited (document, TAG_NOISE_GATE_REDUCTON, 0.0f, 1.0f, noiseGateReduction);
    readKnobs (document, TAG_AMP_KNOB_VALUES, ampKnobValues);
    readKnobs (document, TAG_CAB_KNOB_VALUES, cabKnobValues);
    readKnobs (document, TAG_IRLOADER_KNOB_VALUES, irLoaderKnobValues);
    // Limits two decibel entries only, after their lists have been read: a stored presence of 40
    // becomes 12. The cut frequencies in both maps are in Hz and pass unchanged.
    limitEntry (cabKnobValues, 0, KnobRange::PRESENCE_MIN_DB, KnobRange::PRESENCE_MAX_DB);
    limitEntry (irLoaderKnobValues, 2, KnobRange::IR_LEVEL_MIN_DB, KnobRange::IR_LEVEL_MAX_DB);
    limitToUnit (ampKnobValues);
    readFlag (document, TAG_NOISE_GATE_ON, noiseGateOn);
    readInt (document, TAG_CUR_PRESET_INDEX, currentPresetIndex);
    readInt (document, TAG_MIDI_REC_CHAN, midiReceivingChannel);
    readInt (document, TAG_PEDAL_EFF, pedalEffectID);
    readFlag (document, TAG_PEDAL_BYPASS, pedalBypass);
    readFlag (document, TAG_DLY_BYPASS, delayBypass);
    readFlag (document, TAG_REVERB_BYPASS, reverbBypass);
    readKnobs (document, TAG_PEDAL_KNOB_VALUES, pedalKnobValues);
    readKnobs (document, TAG_DLY_KNOB_VALUES, delayKnobValues);
    limitToUnit (pedalKnobValues);
    limitToUnit (delayKnobValues);
    readLimited (document, TAG_REVERB_MIX, 0.0f, 1.0f, reverbMix);

    // Taken whatever cabEffectID says. A stored response that would not play as stored (it does not decode, or a
    // file like it would be refused) leaves no trace: the state then says, as it plays, that none is loaded.
    if (auto* loader = findChild (document, TAG_IR_LOADER))
    {
        // Read ahead of the samples because the rate is part of the test for accepting them.
        const float rate = NumberFormat::readFloat (loader->getStringAttribute (ATTR_SAMPLERATE));
        bool refused = false;
        if (auto* data = loader->getFirstChildElement(); data != nullptr && storesResponse (*data))
        {
            std::unique_ptr<juce::AudioBuffer<float>> decoded;
            if (decodedResponse == nullptr)
                decoded = AudioBufferXml::xmlToAudioBuffer (*data);
            // Points at whichever buffer is in use, the caller's or the one decoded here. Null
            // means that decoding failed, and the next line has to test for that before it
            // dereferences the pointer.
            const auto* response = decodedResponse != nullptr ? decodedResponse : decoded.get();
            refused = response == nullptr || ! AudioBufferXml::isInstallableResponse (*response, rate);
            // The buffer decoded here can give up its samples, which saves a copy of a possibly
            // long response. The caller's buffer is const, so it is copied.
            if (! refused && decoded != nullptr)
                irBuffer = std::move (*decoded);
            else if (! refused)
                irBuffer.makeCopyOf (*response);
        }
        // Also reached when the loader has no data element or one that stores no response: the
        // rate, bit width and file name are then taken while irBuffer stays empty.
        if (! refused)
        {
            irSampleRate = rate;
            irBitWidth = NumberFormat::readInt (loader->getStringAttribute (ATTR_BIT_WIDTH));
            irFileName = loader->getStringAttribute (ATTR_FILE_NAME);
        }
    }
}

int PluginState::ampIdOf (const juce::XmlElement& document)
{
    // Has to equal the initial value of ampEffectID, or a document without the element would give
    // one id here and another in a constructed state.
    int id = 901;
    readInt (document, TAG_AMP_EFF, id);
    return id;
}

// Builds a new tree that the caller owns. The order of the calls fixes the order of the elements
// in the text, so moving a line changes the document's bytes even though the reader would still
// find every element.
std::unique_ptr<juce::XmlElement> PluginState::createXML (bool asPreset) const
{
    auto root = std::make_unique<juce::XmlElement> (asPreset ? "Preset" : "PluginState");

    if (! asPreset)
    {
        prependFlag (*root, TAG_PRESET_EDITED, presetEdited);
        prependValue (*root, TAG_INPUT_GAIN, NumberFormat::twoDecimals (inputGain));
        prependValue (*root, TAG_OUTPUT_GAIN, NumberFormat::twoDecimals (outputGain));
        prependFlag (*root, TAG_NOISE_GATE_ON, noiseGateOn);
        // Written with twenty decimals where the gains get two: 0.456 would otherwise come back as
        // 0.46.
        prependValue (*root, TAG_NOISE_GATE_REDUCTON, NumberFormat::twentyDecimals (noiseGateReduction));
        prependInt (*root, TAG_CUR_PRESET_INDEX, currentPresetIndex);
    }

    root->setAttribute (ATTR_VERSION, 1);

    prependInt (*root, TAG_AMP_EFF, ampEffectID);
    prependInt (*root, TAG_AMP_CHANNEL, ampChannel);
    prependInt (*root, TAG_CAB_EFF, cabEffectID);
    prependKnobs (*root, TAG_AMP_KNOB_VALUES, ampKnobValues);
    prependKnobs (*root, TAG_CAB_KNOB_VALUES, cabKnobValues);
    prependFlag (*root, TAG_AMP_BYPASS, ampBypass);
    prependFlag (*root, TAG_CAB_BYPASS, cabBypass);

    // With any other cabinet id the response, its file details and its knobs are left out, so a
    // state read back from the document has the defaults for them.
    if (cabEffectID == -1)
    {
        auto* loader = new juce::XmlElement (TAG_IR_LOADER);
        loader->setAttribute (ATTR_SAMPLERATE, NumberFormat::twoDecimals (irSampleRate));
        loader->setAttribute (ATTR_BIT_WIDTH, irBitWidth);
        loader->setAttribute (ATTR_FILE_NAME, irFileName);
        // addChildElement takes ownership, hence the release. The data has to stay the loader's
        // first child, because the constructor fetches it with getFirstChildElement and not by
        // tag.
        loader->addChildElement (AudioBufferXml::audioBufferToXml (irBuffer).release());
        root->prependChildElement (loader);
        prependKnobs (*root, TAG_IRLOADER_KNOB_VALUES, irLoaderKnobValues);
    }

    prependInt (*root, TAG_MIDI_REC_CHAN, midiReceivingChannel);
    prependInt (*root, TAG_PEDAL_EFF, pedalEffectID);
    prependFlag (*root, TAG_PEDAL_BYPASS, pedalBypass);
    prependKnobs (*root, TAG_PEDAL_KNOB_VALUES, pedalKnobValues);
    prependFlag (*root, TAG_DLY_BYPASS, delayBypass);
    prependKnobs (*root, TAG_DLY_KNOB_VALUES, delayKnobValues);
    prependFlag (*root, TAG_REVERB_BYPASS, reverbBypass);
    prependValue (*root, TAG_REVERB_MIX, NumberFormat::twoDecimals (reverbMix));

    return root;
}
