#pragma once

#include "core/common/AtomicOwner.h"
#include "core/midi/MIDIProcessor.h"
#include "core/midi/MIDITarget.h"
#include "core/processor/CommandMailbox.h"
#include "core/processor/PreparedPresets.h"
#include "core/processor/StageRetirement.h"
#include "core/processor/StateApplication.h"
#include "core/stages/AudioProcessorDuplicator.h"
#include "core/stages/CabProcessor.h"
#include "core/stages/IRDataLoadListener.h"
#include "core/stages/IRLoader.h"
#include "core/state/PluginState.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>

// The audio processor: runs every device block through the fixed chain (input gain, noise gate, pedal,
// amplifier, cabinet or user impulse response, delay, reverb, output gain), applies saved states and presets,
// and owns every stage. It composes what serves the chain: the state application (StateApplication), the
// retirement of replaced stages with the spare effects (StageRetirement) and the commands to the editor
// (CommandMailbox).
//
// Replaced stages and states are published atomically and deleted on the message thread: a preset recalled by
// MIDI is applied on the audio thread, while the editor may still hold the old objects.
//
// Threads. The message thread writes the current state's fields and the stages only inside editState (the setters
// use it), or while it has processing suspended; it posts its command messages after editState returns. It reads
// the state without a lock (outputGain, which MIDI writes, is atomic), but which buffers the impulse-response
// loader holds, which a MIDI preset replaces, only inside editState; their samples it may read after that, since a
// buffer the loader lets go of is deleted on the message thread.
class BrivonAmpPluginAudioProcessor : public juce::AudioProcessor,
                                      public IRDataLoadListener,
                                      public MIDITarget,
                                      private juce::AsyncUpdater,
                                      private juce::Timer
{
public:
    BrivonAmpPluginAudioProcessor();
    ~BrivonAmpPluginAudioProcessor() override;

    // ---- framework answers
    const juce::String getName() const override { return "Tonzik Amp"; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    // The device stopped (or the player let go): no block comes, so the meters fall rather than keep the last one.
    void releaseResources() override
    {
        inputLevel = 0.0f;
        outputLevel = 0.0f;
    }
    bool isBusesLayoutSupported (const BusesLayout& layout) const override;

    // Prepares every stage for the device. A preparation for the same rate, block size and channels as the last
    // one, with no block processed and nothing applied or edited since, finds the chain as that one left it and
    // does nothing: the host prepares the processor before handing it to the player, whose own preparation then
    // holds the device callback up for no time.
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    void processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;

    // ---- state
    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    void setPreset (const void* data, int sizeInBytes, int presetId) override;

    // Audio thread (MIDI): applies the preset of that id as setPreset would, from what was prepared ahead for its
    // stored text (see PreparedPresets). With mustHaveModel, only a preset whose amplifier id has a model of its
    // own is applied. When nothing was prepared for the text as it is stored, storedText is given its UTF-8 bytes
    // (empty for no preset), which the caller reads itself. Recall (MIDITarget's) says what it did.
    Recall recallPreparedPreset (int presetId, bool mustHaveModel, juce::MemoryBlock& storedText) override;
    // Audio thread (MIDI): where previous (or next) leads from the current preset, when that was worked out ahead
    // and nothing was stored since: true, with the preset id (-1 for none). False when it must be looked up.
    bool findPreparedStep (bool forward, int& target) override;
    // MIDI (audio thread): whether the document's amplifier id has a model of its own.
    bool hasAmplifierModel (const juce::XmlElement& document) const override;
    // The presets made ready ahead for MIDI; message thread.
    PreparedPresets& getPreparedPresets() noexcept { return preparedPresets; }
    // How many preparations for playback there have been: a change means a new device rate or block size.
    int getPreparationCount() const noexcept { return preparations.load(); }

    void initProcessorWithSavedValue (double sampleRate);
    void initAmpWithDefaultValue (double sampleRate);

    // ---- message-thread edits

    // Runs write (current state) under the callback lock, between two blocks, so that it never meets a block nor a
    // preset that MIDI applies on the audio thread. For short writes of state fields and stage values; nothing
    // inside that posts (posting allocates), suspends or waits, and never while holding the editor message lock
    // (the audio thread takes that one inside the callback lock).
    template <typename Write>
    void editState (Write&& write)
    {
        const juce::ScopedLock guard (getCallbackLock());
        touched();
        write (*pluginState);
    }

    // The setters the editor calls: each stores through editState, marks the state edited and posts command 7.
    void setAmpParam (int index, float value);
    void setPedalParam (int index, float value);
    void setAmpOn (bool on);
    void setCabOn (bool on);
    void setAmpChannel (int channel);
    void setCurrentCab (int cabinetId);
    void setCurrentPedal (int pedalId);

    void irDataLoaded (const juce::AudioBuffer<float>* buffer, juce::String fileName, float sampleRate,
                       int bitWidth) override;

    // A user's impulse-response file into the impulse-response stage and the current state (its samples, the rate
    // truncated, the bit width and the file name), with the edit notice. The response is converted and its
    // convolvers are built while the audio plays on; processing is suspended only to exchange them. False, and
    // nothing changed, when the cabinet slot no longer holds the user's response: a cabinet was chosen, or a preset
    // with one recalled, while the file was being asked for.
    bool installImpulseResponseFile (juce::AudioBuffer<float> samples, float sampleRate, int bitWidth,
                                     const juce::String& fileName);

    // ---- what the editor has done to the stages
    // Each stores in the current state and sets the stage alike, as the setters above do; the stage may not exist
    // yet (no device opened so far), and then follows the state when it is built. Message thread.

    // A pair of this amplifier model in place of the one playing, with the model's defaults, on its first channel;
    // the state names it with no stored values, and is marked edited. Processing is suspended while the state
    // and the pair change: a preset that MIDI recalled in between would keep its own id and values over the new
    // model, or take its defaults. False, and nothing changed, for an id without a model.
    bool setCurrentAmp (int ampId);
    // The impulse-response stage's knobs: 0 the high cut, 1 the low cut (Hz), 2 the level (dB). Marked edited.
    void setImpulseResponseParam (int index, float value);
    // The cabinet's, the delay's and the reverb's knobs (the reverb has one, its mix). Marked edited.
    void setCabParam (int index, float value);
    void setDelayParam (int index, float value);
    void setReverbMix (float value);
    // The delay's, the pedal's and the reverb's power: the state's flag and the stage's foot-switch word. Marked
    // edited.
    void setDelayOn (bool on);
    void setPedalOn (bool on);
    void setReverbOn (bool on);
    // The noise gate's knob, not marked edited.
    void setNoiseGateReduction (float value);

    // The response the impulse-response stage plays (null for none), with its rate and bit width, taken between
    // two blocks. Its samples may be read after that on the message thread: a response the stage lets go of is
    // deleted there.
    struct PlayedResponse
    {
        const juce::AudioBuffer<float>* samples = nullptr;
        int sampleRate = 0;
        int bitWidth = 0;
    };
    PlayedResponse getPlayedImpulseResponse();

    // Hands each of the block's MIDI messages to the MIDI handler when it is on the state's receive channel
    // (-1: every channel; system messages count as channel 0). The channel is read afresh for every message: a
    // recalled preset brings its own.
    void processMidiBuffer (juce::MidiBuffer& midiMessages);

    // Sends a command (3, 4, 5 or 7) to the active editor when it is this program's editor (a ProcessorEditorLink),
    // from any thread, without allocating or posting anything: the command is marked pending with its place in the
    // order of commands, and the message thread, checking every COMMAND_POLL_MS, hands every pending one to the
    // editor's handleCommandMessage in that order (a 3 before a 7 sent after it, a 7 sent before a 3 ahead of it);
    // several of one kind waiting count once. (Posting a message allocates on Linux whenever the queue was empty.)
    // The editor sends its own edit notices (7) through here too, so they keep their place. Under
    // editorMessageLock when `locked` (3 and 7), as the editor expects.
    void postCommandToEditor (int command, bool locked) override;

    // Installs a new amplifier pair (built completely by the caller); the previous pair is retired.
    void installAmpProcessor (std::unique_ptr<AudioProcessorDuplicator> pair);

    // A pair of amplifier models of this id; an id without a model gives the default amplifier.
    static std::unique_ptr<AudioProcessorDuplicator> makeAmpPair (int effectId);
    // The id of the model makeAmpPair builds for a stored amplifier id, whatever the id (a cabinet's, a pedal's, one
    // of no model): what the editor shows as the amplifier playing.
    static int ampIdPlayedFor (int effectId);
    // A pair of pedal models of this id; an id without a pedal gives the default pedal.
    static std::unique_ptr<MonoAudioProcessorDuplicator> makePedalPair (int pedalId);

    // Unpacks the built-in impulse-response folder into the user files folder when the folder is missing.
    // Runs on a thread of its own from the constructor; public so that tests can run it in place.
    static void installImpulseResponseFolder();

    // Deletes what was retired off the message thread. Runs on the message thread by itself; tests call it.
    void deleteRetired();

    // Builds a ready-made delay and reverb for the current rate where none waits (message thread; it runs by
    // itself after every preparation and every state that took them). A state applied on the audio thread takes
    // them instead of building its own: the reverb alone clears 5.8 MB when it is made.
    void makeSpareEffects();
    bool hasSpareEffects() const noexcept { return stageRetirement.hasSpareEffects(); }

    // From a mono input the cabinet and impulse-response stages work the first channel and copy it while both
    // carry the same samples (the pairs run their first instance only anyway); off, they work both. The output is
    // the same to the last bit either way: tests compare the two.
    void setChannelSharing (bool shared) noexcept
    {
        cabProcessor->setChannelSharing (shared);
        irLoader.setChannelSharing (shared);
    }

    // Editor factory: the program's editor registers itself here; without one, createEditor gives a plain
    // 1200 x 620 frame.
    using EditorFactory = std::function<juce::AudioProcessorEditor*(BrivonAmpPluginAudioProcessor&)>;
    static void setEditorFactory (EditorFactory factory);

    // ---- what the editor, the shell and the MIDI handler reach

    // The current sound state. setPreset and setStateInformation replace it whole, so callers ask for it afresh
    // rather than keep it; the message thread writes single fields of it inside editState.
    PluginState& getCurrentState() noexcept override { return *pluginState; }

    // The stages. The noise gate and the cabinet live as long as the processor; the amplifier, pedal, delay and
    // reverb are null until the first preparation or state, and every state or preset replaces them.
    AudioProcessorDuplicator& getNoiseGate() noexcept { return *noiseGate; }
    MonoAudioProcessorDuplicator* getPedal() noexcept { return pedalProcessor.get(); }
    AudioProcessorDuplicator* getAmplifier() noexcept { return ampProcessor.get(); }
    CabProcessor& getCabinet() noexcept { return *cabProcessor; }
    IAudioProcessor* getDelay() noexcept { return delayProcessor.get(); }
    IAudioProcessor* getReverb() noexcept { return reverbProcessor.get(); }

    // The user impulse-response stage, for the presets made ready ahead and for tests; the editor goes through
    // the operations above.
    IRLoader& getIRLoader() noexcept { return irLoader; }

    // Peak magnitudes of the last block after the input gain and after the output gain, for the level meters.
    const std::atomic<float>& getInputLevel() const noexcept { return inputLevel; }
    const std::atomic<float>& getOutputLevel() const noexcept { return outputLevel; }

    // The file name last reported through irDataLoaded to an open impulse-response panel. Message thread: when
    // a preset applied on the audio thread installed its response, the name is the current state's, taken on the
    // message thread before command 5 is handed over (the audio thread never writes it).
    juce::String getIRName() const { return irName; }

    // True until the editor's first impulse-response file browse clears it; not saved.
    bool isFirstIRBrowse() const noexcept { return firstIRBrowse; }
    void clearFirstIRBrowse() noexcept { firstIRBrowse = false; }

    // Held by the processor and the editor while they post command messages 3 and 7 to the editor.
    juce::CriticalSection& getEditorMessageLock() noexcept { return commandMailbox.getEditorMessageLock(); }

    // The MIDI handler, on which the MIDI settings dialog places its MIDI-learn requests.
    MIDIProcessor& getMidiHandler() noexcept { return midiProcessor; }

    static constexpr int COMMAND_POLL_MS = 10;
    // True while a command waits for the message thread to hand it to the editor.
    bool hasPendingCommands() const noexcept { return commandMailbox.hasPending(); }

private:
    // Something ran or changed since the last preparation.
    void touched() noexcept { untouchedSincePreparation.store (false, std::memory_order_relaxed); }
    void handleAsyncUpdate() override;
    void timerCallback() override;
    // Message thread: hands the pending commands to the active editor, oldest first.
    void deliverCommands();

    // Publishes `next` in `slot` and retires what was there.
    template <typename T, typename U>
    void install (AtomicOwner<T>& slot, std::unique_ptr<U> next)
    {
        stageRetirement.install (slot, std::move (next));
    }
    template <typename T>
    void retire (std::unique_ptr<T> old)
    {
        stageRetirement.retire (std::move (old));
    }

    // editState, then the edit notice: the edited flag and command 7 to the editor.
    template <typename Write>
    void editPreset (Write&& write)
    {
        editState ([&] (PluginState& state) {
            write (state);
            state.presetEdited = true;
        });
        postEditNotice();
    }
    void postEditNotice();

    // True while the active editor is the program's kind that createEditor made. Never touches the editor
    // object, so any thread may ask; the editor itself is reached only on the message thread.
    bool hasLinkedEditor() const noexcept;
    char stageChannelState() const;

    // The bypassed block: MIDI still acts and the meters show the untouched block.
    template <typename Sample>
    void runBypassed (juce::AudioBuffer<Sample>& buffer, juce::MidiBuffer& midiMessages);

    std::atomic<float> inputLevel { 0.0f };
    std::atomic<float> outputLevel { 0.0f };
    // Before every stage and state, which it outlives: they retire into it.
    StageRetirement stageRetirement { *this };
    IRLoader irLoader;
    juce::String irName;
    bool firstIRBrowse = true;
    AtomicOwner<PluginState> pluginState;
    AtomicOwner<AudioProcessorDuplicator> noiseGate;
    AtomicOwner<MonoAudioProcessorDuplicator> pedalProcessor;
    AtomicOwner<AudioProcessorDuplicator> ampProcessor;
    AtomicOwner<CabProcessor> cabProcessor;
    AtomicOwner<IAudioProcessor> delayProcessor;
    AtomicOwner<IAudioProcessor> reverbProcessor;
    float lastInputGain = 0.0f;  // dB
    float lastOutputGain = 0.0f; // dB
    CommandMailbox commandMailbox;
    MIDIProcessor midiProcessor { *this };

    // Set by the audio thread when a state it applied re-installed the state's response: command 5 then shows
    // the current state's file name.
    std::atomic<bool> irNameFromState { false };

    struct Preparation
    {
        double rate = 0.0;
        int blockSize = 0, inputs = -1, outputs = -1;
        bool operator== (const Preparation& other) const noexcept
        {
            return rate == other.rate && blockSize == other.blockSize && inputs == other.inputs
                   && outputs == other.outputs;
        }
    };
    Preparation lastPreparation;
    std::atomic<bool> untouchedSincePreparation { false };

    StateApplication stateApplication { *this,
                                        { pluginState, noiseGate, pedalProcessor, ampProcessor, cabProcessor, irLoader,
                                          delayProcessor, reverbProcessor },
                                        stageRetirement };

    // The editor createEditor made last when it is of the program's kind, else null. Only compared with the
    // active editor, never followed off the message thread.
    std::atomic<juce::AudioProcessorEditor*> linkedEditor { nullptr };
    std::atomic<int> preparations { 0 };
    PreparedPresets preparedPresets { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrivonAmpPluginAudioProcessor)
};
