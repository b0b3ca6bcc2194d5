#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

class MIDITarget;

// The processor's MIDI handler: program changes recall presets, mapped controllers step through the presets or
// set the output volume, and a pending MIDI-learn request takes the next controller's number. Runs on the audio
// thread, one message at a time; preset loads run there too, through the processor's setPreset (it is a
// MIDITarget).
//
// MIDI learn. The request is three atomics that the MIDI settings dialog sets on the message thread through
// startLearning (flag, parameter id, and the listener last) and withdraws through cancelLearning (flag, then
// listener), which returns only once a completion that the audio thread may have begun is over. The dialog
// calls cancelLearning from its overlay's Cancel and, unconditionally, from its destructor: then command 1 is
// never posted to a dialog that is gone.
class MIDIProcessor
{
public:
    explicit MIDIProcessor (MIDITarget& owner) : processor (&owner) {}

    void processMidiMessage (juce::MidiMessage& message);
    // The same on the raw bytes of one message, as the block's MIDI buffer holds them; a message longer than a
    // short message (system exclusive) never needs a copy.
    void processMidiMessage (const juce::uint8* data, int size);

    // The channel a message counts for in the receive-channel filter: 1 to 16 for a channel message, 0 for a
    // system message (status 0xF0 and above).
    static int channelOf (juce::uint8 status) noexcept { return status < 0xF0 ? (status & 0x0F) + 1 : 0; }

    // Message thread. Places a request for the control-change row whose paramId is paramId; command 1 goes to
    // listener when a controller number has been stored. A request still pending is withdrawn first.
    void startLearning (int paramId, juce::Component* listener);
    // Message thread. Withdraws a pending request and waits for a completion in progress to finish.
    void cancelLearning();

    MIDITarget* processor;
    std::atomic<bool> learning { false };
    std::atomic<int> learnParamId { -1 };
    std::atomic<juce::Component*> learnListener { nullptr };

private:
    void completeLearning (int controllerNumber);
    void programChange (int program);
    void controller (int number, int value);
    // Loads a stored preset; false when its text cannot be read (with mustHaveModel, also when its amplifier id
    // has no model of its own).
    bool loadPreset (int presetId, bool mustHaveModel);
    void setOutputVolume (float minValue, float maxValue, int value);

    std::atomic<int> completions { 0 }; // audio-thread completions in progress

    JUCE_DECLARE_NON_COPYABLE (MIDIProcessor)
};
