#pragma once

// The one interface every sound stage of the chain is driven through: amplifier models, noise gate, pedals,
// delay, reverb, the fixed equaliser and the cabinet stage.
//
// Parameter values are floats from 0 to 1 in a fixed per-model order. The foot-switch word carries the on/off
// switch in bits 28 to 31: the stage is active while the word, read as unsigned, is below 0x10000000.
//
// The processing entries run with denormals flushed to zero (flush-to-zero and denormals-are-zero, which the
// processor's block function sets on the audio thread before any stage runs). The models rely on it: after loud
// input their filters decay through subnormal numbers otherwise, which changes nothing audible but costs many times
// a normal operation for as long as the tail lasts.
class IAudioProcessor
{
public:
    // Room for every parameter name (at most 14 characters) and its terminator.
    static constexpr int NAME_BUFFER_SIZE = 16;
    static constexpr int FOOT_SWITCH_OFF = 1 << 28;

    virtual ~IAudioProcessor() = default;

    virtual void audioInit (float sampleRate, float* initialValues, char channelState, int footSwitchWord,
                            char trailState) = 0;
    // The processing entries run on the audio thread: they neither allocate, lock nor throw.
    virtual void audioProcess (const float* in1, const float* in2, float* out1, float* out2, int count) noexcept = 0;
    virtual void audioProcessMono (const float* in, float* out, int count) noexcept
    {
        (void) in;
        (void) out;
        (void) count;
    }
    virtual void setSamplerate (float sampleRate) = 0;
    virtual float getSamplerate() = 0;
    virtual void setChannelState (char channelState) = 0;
    virtual char getChannelState() = 0;
    virtual void setSwitchFootState (int footSwitchWord) = 0;
    virtual int getSwitchFootState() = 0;
    virtual void setTrailState (char trailState) = 0;
    virtual char getTrailState() = 0;
    virtual void setParameter (int index, float value) = 0;
    virtual float getParameter (int index) = 0;
    virtual int getParamNum() = 0;
    virtual void getParamName (int index, char* text) = 0;
    virtual void getParamDisplay (int index, char* text) = 0;
    virtual bool hasMultiProcessor() { return false; }
    virtual int getNumProcessors() { return 1; }
    virtual void switchToProcessor (int channelIndex) { (void) channelIndex; }

    // 0.5 for every index; the few models with other defaults answer for themselves.
    virtual float getDefaultParameter (int index)
    {
        (void) index;
        return 0.5f;
    }

    // The count is asked again after every step, so a stage whose count changes is handled as it goes.
    virtual void setDefaultParameters()
    {
        for (int i = 0; i < getParamNum(); ++i)
            setParameter (i, getDefaultParameter (i));
    }

    static bool isActiveWord (int word) noexcept { return static_cast<unsigned int> (word) < 0x10000000u; }
};
