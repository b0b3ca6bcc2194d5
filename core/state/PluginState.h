#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

// Element and attribute names of the sound-state document.
inline const juce::Identifier ATTR_VALUE ("Value");
inline const juce::Identifier ATTR_INDEX ("Index");
inline const juce::Identifier ATTR_VERSION ("Version");
inline const juce::Identifier ATTR_SAMPLERATE ("SampleRate");
inline const juce::Identifier ATTR_BIT_WIDTH ("BitWidth");
inline const juce::Identifier ATTR_FILE_NAME ("FileName");
inline const juce::String TAG_KNOB ("Knob");
inline const juce::String TAG_PRESET_EDITED ("PresetEdited");
inline const juce::String TAG_AMP_EFF ("AmpEffectID");
inline const juce::String TAG_AMP_CHANNEL ("AmpChannel");
inline const juce::String TAG_CAB_EFF ("CabEffectID");
inline const juce::String TAG_INPUT_GAIN ("InputGain");
inline const juce::String TAG_OUTPUT_GAIN ("OutputGain");
inline const juce::String TAG_AMP_BYPASS ("AmpBypass");
inline const juce::String TAG_CAB_BYPASS ("CabBypass");
inline const juce::String TAG_NOISE_GATE_REDUCTON ("NoiseGateReduction");
inline const juce::String TAG_AMP_KNOB_VALUES ("AmpKnobValues");
inline const juce::String TAG_CAB_KNOB_VALUES ("CabKnobValues");
inline const juce::String TAG_IRLOADER_KNOB_VALUES ("IRLoaderKnobValues");
inline const juce::String TAG_NOISE_GATE_ON ("NoiseaGateOn"); // sic: every stored document spells it so
inline const juce::String TAG_CUR_PRESET_INDEX ("CurrentPresetIndex");
inline const juce::String TAG_IR_LOADER ("IRLoader");
inline const juce::String TAG_MIDI_REC_CHAN ("MIDIReceivingChannel");
inline const juce::String TAG_PEDAL_EFF ("PedalEffectID");
inline const juce::String TAG_PEDAL_BYPASS ("PedalBypass");
inline const juce::String TAG_DLY_BYPASS ("DelayBypass");
inline const juce::String TAG_REVERB_BYPASS ("ReverbBypass");
inline const juce::String TAG_PEDAL_KNOB_VALUES ("PedalKnobValues");
inline const juce::String TAG_DLY_KNOB_VALUES ("DelayKnobValues");
inline const juce::String TAG_REVERB_MIX ("ReverbMix");

// The ranges of the knobs whose values a document stores. A document's values are limited to them, so a stored
// state can never drive the chain harder than the knobs can. The amplifier, pedal, delay, reverb and noise-gate
// knobs turn from 0 to 1; the frequencies are kept inside the rate by the filter designs.
namespace KnobRange
{
constexpr float INPUT_GAIN_MIN_DB = -15.0f;
constexpr float INPUT_GAIN_MAX_DB = 15.0f;
constexpr float OUTPUT_GAIN_MIN_DB = -100.0f;
constexpr float OUTPUT_GAIN_MAX_DB = 15.0f;
constexpr float PRESENCE_MIN_DB = -12.0f; // cabinet knob 0
constexpr float PRESENCE_MAX_DB = 12.0f;
constexpr float IR_LEVEL_MIN_DB = -20.0f; // impulse-response knob 2
constexpr float IR_LEVEL_MAX_DB = 5.0f;
} // namespace KnobRange

// The whole sound at one moment. Written as a sound-state document in two forms: the preset form
// (root "Preset", what the preset database stores) and the state form (root "PluginState", what the
// host keeps between runs), which adds the gains, the noise gate, the preset id and the edited flag.
struct PluginState
{
    using KnobMap = juce::HashMap<int, float>; // 101 slots; a missing key reads 0

    bool presetEdited = false;
    int ampEffectID = 901;
    int ampChannel = 0;
    int cabEffectID = 810;  // -1: the user impulse response
    float inputGain = 0.0f; // dB
    // dB; atomic because a MIDI output-volume controller writes it on the audio thread while the message thread
    // reads it (the bottom bar, getStateInformation).
    std::atomic<float> outputGain { 0.0f };
    bool ampBypass = false;
    bool cabBypass = false;
    float noiseGateReduction = 0.0f;
    KnobMap ampKnobValues;
    KnobMap cabKnobValues;      // 0 presence dB, 1 high cut Hz, 2 low cut Hz
    KnobMap irLoaderKnobValues; // 0 high cut Hz, 1 low cut Hz, 2 level dB
    bool noiseGateOn = false;
    int currentPresetIndex = 0; // preset database id, 0 for none
    float irSampleRate = 0.0f;
    int irBitWidth = 0;
    juce::String irFileName;
    juce::AudioBuffer<float> irBuffer; // at the file's own rate
    int midiReceivingChannel = -1;     // 1 to 16, -1 all channels
    int pedalEffectID = 1002;
    bool pedalBypass = true;
    bool delayBypass = true;
    bool reverbBypass = true;
    KnobMap pedalKnobValues;
    KnobMap delayKnobValues;
    float reverbMix = 0.5f;

    PluginState();

    // Reads a document of either form. Never fails: a missing element leaves its field at the
    // document default (the new-state value, except cabEffectID 1), unreadable numbers read as 0, and every value
    // but the frequencies is limited to its knob's range (KnobRange). A stored impulse response is held to the
    // rulings for response files (AudioBufferXml::isInstallableResponse, finite samples): one that fails them, or
    // that does not decode, is no response, and its rate, bit width and file name are not taken either.
    explicit PluginState (const juce::XmlElement& document);
    // The same, with the response this document's impulse-response data decodes to already decoded.
    PluginState (const juce::XmlElement& document, const juce::AudioBuffer<float>* decodedResponse);

    // The amplifier id a document gives, read as the document constructor reads it.
    static int ampIdOf (const juce::XmlElement& document);

    // The preset form when asPreset, else the state form.
    std::unique_ptr<juce::XmlElement> createXML (bool asPreset) const;

    JUCE_DECLARE_NON_COPYABLE (PluginState)
};
