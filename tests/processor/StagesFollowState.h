#pragma once

// Whether the stages of a processor hold what its current sound state says: the models the state names, every
// stored value the stage has a parameter for, and every switch. The block function plays the stages, a saved
// preset writes the state: where they part, the user hears one sound and stores another.

#include "core/catalogue/EffectsManager.h"
#include "core/processor/BrivonAmpPluginAudioProcessor.h"
#include "core/stages/EffectFactory.h"
#include "models/framework/MultiChannelProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <typeinfo>

namespace StageChecks
{
inline bool bypassedWord (int word) { return ! IAudioProcessor::isActiveWord (word); }

// Each stored value of the map that the stage has a parameter for, as the stage holds it.
inline void compareValues (juce::StringArray& wrong, const char* what, IAudioProcessor& stage,
                           const PluginState::KnobMap& values)
{
    for (PluginState::KnobMap::Iterator entry (values); entry.next();)
        if (entry.getKey() >= 0 && entry.getKey() < stage.getParamNum()
            && stage.getParameter (entry.getKey()) != entry.getValue())
            wrong.add (juce::String (what) + " value " + juce::String (entry.getKey()) + ": state "
                       + juce::String (entry.getValue()) + ", stage "
                       + juce::String (stage.getParameter (entry.getKey())));
}

// Both instances of a pair: the model the state names and its values.
inline void comparePair (juce::StringArray& wrong, const char* what, AudioProcessorDuplicator& pair,
                         const IAudioProcessor& model, const PluginState::KnobMap& values)
{
    for (int i = 0; i < 2; ++i)
    {
        auto* instance = pair.getProcessor (i);
        if (instance == nullptr)
        {
            wrong.add (juce::String (what) + " instance " + juce::String (i) + " missing");
            continue;
        }
        if (typeid (*instance) != typeid (model))
            wrong.add (juce::String (what) + " instance " + juce::String (i) + " is " + typeid (*instance).name()
                       + ", the state names " + typeid (model).name());
        compareValues (wrong, what, *instance, values);
    }
}

inline void compareSwitch (juce::StringArray& wrong, const char* what, IAudioProcessor& stage, bool bypassed)
{
    if (bypassedWord (stage.getSwitchFootState()) != bypassed)
        wrong.add (juce::String (what) + (bypassed ? " runs, the state has it off" : " is off, the state has it on"));
}
} // namespace StageChecks

// Reads the stages without a lock: only while no block runs.
inline ::testing::AssertionResult stagesFollowTheState (BrivonAmpPluginAudioProcessor& processor)
{
    using namespace StageChecks;
    const auto& state = processor.getCurrentState();
    juce::StringArray wrong;

    auto* amp = processor.getAmplifier();
    auto* pedal = processor.getPedal();
    auto* delay = processor.getDelay();
    auto* reverb = processor.getReverb();
    if (amp == nullptr || pedal == nullptr || delay == nullptr || reverb == nullptr)
        return ::testing::AssertionFailure() << "a stage is missing";

    // An id without a model of its own builds the default one, as the processor does.
    const auto ampModel = createEffectInstance (state.ampEffectID);
    if (ampModel == nullptr)
        wrong.add ("no amplifier model for " + juce::String (state.ampEffectID));
    else
        comparePair (wrong, "amplifier", *amp, *ampModel, state.ampKnobValues);
    compareSwitch (wrong, "amplifier", *amp, state.ampBypass);
    if (auto* channels = dynamic_cast<MultiChannelProcessor*> (amp->getProcessor (0));
        channels != nullptr && juce::isPositiveAndBelow (state.ampChannel, channels->getNumProcessors())
        && channels->getCurrentIndex() != state.ampChannel)
        wrong.add ("amplifier channel " + juce::String (channels->getCurrentIndex()) + ", the state has "
                   + juce::String (state.ampChannel));

    auto pedalModel = EffectsManager::getPedalEffect (state.pedalEffectID);
    if (pedalModel == nullptr)
        pedalModel = EffectsManager::getPedalEffect (1002);
    comparePair (wrong, "pedal", *pedal, *pedalModel, state.pedalKnobValues);
    compareSwitch (wrong, "pedal", *pedal, state.pedalBypass);

    compareValues (wrong, "delay", *delay, state.delayKnobValues);
    compareSwitch (wrong, "delay", *delay, state.delayBypass);
    if (reverb->getParameter (0) != state.reverbMix)
        wrong.add ("reverb mix: state " + juce::String (state.reverbMix) + ", stage "
                   + juce::String (reverb->getParameter (0)));
    compareSwitch (wrong, "reverb", *reverb, state.reverbBypass);

    for (int i = 0; i < 2; ++i)
        if (auto* gate = processor.getNoiseGate().getProcessor (i); gate->getParameter (0) != state.noiseGateReduction)
            wrong.add ("noise gate " + juce::String (i) + ": state " + juce::String (state.noiseGateReduction)
                       + ", stage " + juce::String (gate->getParameter (0)));

    // The cabinet keeps the last cabinet while the user response plays; ids outside the range play 803's.
    auto& cab = processor.getCabinet();
    compareValues (wrong, "cabinet", cab, state.cabKnobValues);
    compareSwitch (wrong, "cabinet", cab, state.cabBypass);
    if (state.cabEffectID != -1)
    {
        const int expected = state.cabEffectID >= 801 && state.cabEffectID <= 821 ? state.cabEffectID : 803;
        if (cab.loadedCabinet != expected)
            wrong.add ("cabinet " + juce::String (cab.loadedCabinet) + ", the state has "
                       + juce::String (state.cabEffectID));
    }

    auto& loader = processor.getIRLoader();
    if (loader.isEnabled() == state.cabBypass)
        wrong.add ("impulse-response stage enabled " + juce::String (loader.isEnabled() ? "on" : "off")
                   + " against the cabinet switch");
    const int loaded = loader.getLoadedBuffer() != nullptr ? loader.getLoadedBuffer()->getNumSamples() : 0;
    if (loaded != state.irBuffer.getNumSamples())
        wrong.add ("impulse response of " + juce::String (loaded) + " samples, the state's has "
                   + juce::String (state.irBuffer.getNumSamples()));
    const float targets[] = { loader.getHiCutTarget(), loader.getLowCutTarget() };
    for (int key = 0; key < 2; ++key)
        if (state.irLoaderKnobValues.contains (key) && targets[key] != state.irLoaderKnobValues[key])
            wrong.add ("impulse-response filter " + juce::String (key) + ": state "
                       + juce::String (state.irLoaderKnobValues[key]) + ", stage " + juce::String (targets[key]));
    if (state.irLoaderKnobValues.contains (2))
    {
        const float db = state.irLoaderKnobValues[2];
        const float gain = db > -100.0f ? std::pow (10.0f, 0.05f * db) : 0.0f;
        if (std::abs (loader.getLevelGain() - gain) > 1e-6f * juce::jmax (1.0f, gain))
            wrong.add ("impulse-response level: state " + juce::String (db) + " dB, stage gain "
                       + juce::String (loader.getLevelGain()));
    }

    if (wrong.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong.joinIntoString ("\n");
}
