#pragma once

#include <juce_core/juce_core.h>

struct PluginState;

// What the MIDI handler acts on: the processor, which applies presets and tells its editor. Every call comes on
// the audio thread, one MIDI message at a time.
class MIDITarget
{
public:
    virtual ~MIDITarget() = default;

    // Applies a state block as the preset of that id.
    virtual void setPreset (const void* data, int sizeInBytes, int presetId) = 0;

    // What recallPreparedPreset did.
    enum class Recall
    {
        applied,
        cannotBeRead, // prepared, but its amplifier has no model, which was asked for
        notPrepared   // nothing prepared for this id and text: the caller reads the text itself
    };
    // Applies the preset of that id as setPreset would, from what was prepared ahead for its stored text. With
    // mustHaveModel, only a preset whose amplifier id has a model of its own is applied. When nothing was prepared
    // for the text as it is stored, storedText is given its UTF-8 bytes (empty for no preset), which the caller
    // reads itself.
    virtual Recall recallPreparedPreset (int presetId, bool mustHaveModel, juce::MemoryBlock& storedText) = 0;
    // Where previous (or next) leads from the current preset, when that was worked out ahead and nothing was
    // stored since: true, with the preset id (-1 for none). False when it must be looked up.
    virtual bool findPreparedStep (bool forward, int& target) = 0;

    // Whether a preset's document gives an amplifier id with a model of its own (only such a preset is stepped to).
    virtual bool hasAmplifierModel (const juce::XmlElement& document) const = 0;

    // The current sound state: its preset id is read, its output gain written.
    virtual PluginState& getCurrentState() noexcept = 0;
    // Sends a command to the editor without allocating (see ProcessorCommand).
    virtual void postCommandToEditor (int command, bool locked) = 0;
};
