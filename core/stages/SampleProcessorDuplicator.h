#pragma once

#include "core/stages/BiquadFilter.h"

#include <juce_dsp/juce_dsp.h>

#include <memory>
#include <vector>

// One filter per channel, all reading one shared coefficient object: writing new values into the shared
// coefficients changes every channel at once, while each filter keeps its own history.
template <typename FilterType, typename CoefficientType>
class SampleProcessorDuplicator
{
public:
    explicit SampleProcessorDuplicator (typename CoefficientType::Ptr coefficients)
        : sharedCoefficients (std::move (coefficients))
    {
    }

    // Fits the filter list to the channel count (dropping filters from the end, adding new ones on the shared
    // coefficients) and clears every filter's history.
    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        const auto channels = static_cast<std::size_t> (spec.numChannels);
        if (channelFilters.size() > channels)
            channelFilters.resize (channels);
        while (channelFilters.size() < channels)
            channelFilters.push_back (std::make_unique<FilterType> (sharedCoefficients));
        for (auto& filter : channelFilters)
            filter->prepare (spec);
    }

    // Clears every filter's history; the coefficients stay.
    void reset() noexcept
    {
        for (auto& filter : channelFilters)
            filter->reset();
    }

    // channel must be below the prepared channel count.
    float processChannelSample (int channel, float sample) noexcept
    {
        return channelFilters[static_cast<std::size_t> (channel)]->processSample (sample);
    }

    int getNumChannels() const noexcept { return static_cast<int> (channelFilters.size()); }

    // Gives channel `to` the history of channel `from` (both below the prepared channel count).
    void copyChannelState (int from, int to) noexcept
    {
        channelFilters[static_cast<std::size_t> (to)]->state[0] =
            channelFilters[static_cast<std::size_t> (from)]->state[0];
        channelFilters[static_cast<std::size_t> (to)]->state[1] =
            channelFilters[static_cast<std::size_t> (from)]->state[1];
    }

    typename CoefficientType::Ptr sharedCoefficients;
    std::vector<std::unique_ptr<FilterType>> channelFilters;
};

using IIRDuplicator = SampleProcessorDuplicator<BiquadFilter, juce::dsp::IIR::Coefficients<float>>;
