#include "core/midi/MIDIProcessor.h"

#include "core/common/ProcessorCommand.h"
#include "core/midi/MIDIConfig.h"
#include "core/midi/MIDITarget.h"
#include "core/presets/PresetUtil.h"
#include "core/presets/PresetsManager.h"
#include "core/state/PluginState.h"

#include <array>
#include <cmath>
#include <thread>

namespace
{
constexpr int PARAM_PREVIOUS_PRESET = 1;
constexpr int PARAM_NEXT_PRESET = 2;
constexpr int PARAM_OUTPUT_VOLUME = 3;

// ln 0.5 / ln (100 / 115): puts v = 0.5 at 0 dB on the -100..+15 dB output scale.
constexpr double VOLUME_CURVE = 4.959483493985277;

bool isDataByte (juce::uint8 byte) noexcept { return byte < 0x80; }
} // namespace

void MIDIProcessor::processMidiMessage (juce::MidiMessage& message)
{
    processMidiMessage (message.getRawData(), message.getRawDataSize());
}

void MIDIProcessor::processMidiMessage (const juce::uint8* data, int size)
{
    if (data == nullptr || size < 1)
        return;

    // A message cut short or with a status byte among its data bytes is nobody's: it does nothing.
    const int kind = data[0] & 0xF0;
    const bool isController = kind == 0xB0 && size >= 3 && isDataByte (data[1]) && isDataByte (data[2]);
    const bool isProgramChange = kind == 0xC0 && size >= 2 && isDataByte (data[1]);

    // A pending request takes the next controller and swallows everything else.
    if (learning.load (std::memory_order_acquire))
    {
        if (isController)
            completeLearning (data[1]);
        return;
    }

    if (isProgramChange)
        programChange (data[1]);
    else if (isController)
        controller (data[1], data[2]);
}

// ---- MIDI learn ----------------------------------------------------------------------------------------------

void MIDIProcessor::startLearning (int paramId, juce::Component* listener)
{
    cancelLearning();
    learning.store (true, std::memory_order_release);
    learnParamId.store (paramId, std::memory_order_release);
    learnListener.store (listener, std::memory_order_release);
}

void MIDIProcessor::cancelLearning()
{
    learning.store (false, std::memory_order_seq_cst);
    learnListener.store (nullptr, std::memory_order_seq_cst);

    // A completion that read the listener before it was cleared counts itself in first; wait for it.
    while (completions.load (std::memory_order_seq_cst) != 0)
        std::this_thread::yield();
}

void MIDIProcessor::completeLearning (int controllerNumber)
{
    completions.fetch_add (1, std::memory_order_seq_cst);

    // The listener is written last when a request is placed: once it is seen, so is the parameter id. Taking the
    // listener back ends the request, unless a withdrawal took it first. A parameter id without a row leaves the
    // request pending: the controller is swallowed.
    auto* listener = learnListener.load (std::memory_order_seq_cst);
    bool completed = false;
    if (listener != nullptr)
    {
        const int paramId = learnParamId.load (std::memory_order_acquire);
        const MIDIConfig::ScopedRead tables;
        ControlChangeSettingItem* row = nullptr;
        if (tables)
            for (auto& candidate : tables->controlChange)
                if (row == nullptr && candidate.paramId == paramId)
                    row = &candidate;

        if (row != nullptr && learnListener.compare_exchange_strong (listener, nullptr, std::memory_order_seq_cst))
        {
            row->ccNumber = controllerNumber;
            learning.store (false, std::memory_order_seq_cst);
            completed = true;
        }
    }

    // The request is over before command 1 goes out, so a dialog that answers at once may place the next one.
    if (completed)
        listener->postCommandMessage (COMMAND_MIDI_LEARNED);

    completions.fetch_sub (1, std::memory_order_release);
}

// ---- program changes and controllers -------------------------------------------------------------------------

void MIDIProcessor::programChange (int program)
{
    int presetId = 0;
    {
        const MIDIConfig::ScopedRead tables;
        if (! tables || ! juce::isPositiveAndBelow (program, MIDITables::PROGRAM_ROWS))
            return;
        presetId = tables->programChange[static_cast<std::size_t> (program)].presetId;
    }

    // No preset has an id below 1: an unmapped program does not reach the database. Reading the text is the one
    // query: an id without a row gives no text, which loads nothing, as asking whether the row exists would.
    if (presetId > 0)
        loadPreset (presetId, false);
}

void MIDIProcessor::controller (int number, int value)
{
    // The matching rows are copied out first: a preset load is too long to hold the tables for.
    struct Mapping
    {
        int paramId;
        float minValue, maxValue;
    };
    std::array<Mapping, MIDITables::CONTROL_ROWS> mappings {};
    std::size_t count = 0;
    {
        const MIDIConfig::ScopedRead tables;
        if (! tables)
            return;
        for (const auto& row : tables->controlChange)
            if (row.ccNumber == number)
                mappings[count++] = { row.paramId, row.minValue, row.maxValue };
    }

    for (std::size_t k = 0; k < count; ++k)
    {
        const auto& mapping = mappings[k];
        if (mapping.paramId == PARAM_PREVIOUS_PRESET || mapping.paramId == PARAM_NEXT_PRESET)
        {
            if (value == 0) // a released button
                continue;
            // As the editor's buttons do, a preset that cannot be read is stepped over rather than stopping the way.
            // Where the step leads was mostly worked out ahead, with the presets there made ready.
            const bool forward = mapping.paramId == PARAM_NEXT_PRESET;
            int target = -1;
            if (processor->findPreparedStep (forward, target))
            {
                if (target <= 0 || loadPreset (target, true))
                    continue;
            }
            const int current = processor->getCurrentState().currentPresetIndex;
            PresetsManager::instance()->nextPresetIndexWhere (current, forward,
                                                              [this] (int id) { return loadPreset (id, true); });
        }
        else if (mapping.paramId == PARAM_OUTPUT_VOLUME)
        {
            setOutputVolume (mapping.minValue, mapping.maxValue, value);
        }
    }
}

bool MIDIProcessor::loadPreset (int presetId, bool mustHaveModel)
{
    // A preset made ready ahead is applied from what was made; any other is read here, from its stored bytes.
    juce::MemoryBlock stored;
    using Recall = MIDITarget::Recall;
    switch (processor->recallPreparedPreset (presetId, mustHaveModel, stored))
    {
        case Recall::applied: return true;
        case Recall::cannotBeRead: return false;
        case Recall::notPrepared: break;
    }

    const auto text = juce::String::fromUTF8 (static_cast<const char*> (stored.getData()), (int) stored.getSize());
    const auto document = juce::XmlDocument::parse (text);
    if (document == nullptr || (mustHaveModel && ! processor->hasAmplifierModel (*document)))
        return false;

    juce::MemoryBlock block;
    PresetUtil::copyXmlToBinary (*document, block);
    processor->setPreset (block.getData(), static_cast<int> (block.getSize()), presetId);
    return true;
}

void MIDIProcessor::setOutputVolume (float minValue, float maxValue, int value)
{
    auto v = static_cast<float> (minValue + (static_cast<double> (maxValue) - minValue) / 127.0 * value);
    if (v > 0.0f)
        v = static_cast<float> (std::exp (static_cast<double> (std::log (v)) / VOLUME_CURVE));

    processor->getCurrentState().outputGain = v * 115.0f - 100.0f;
    processor->postCommandToEditor (COMMAND_OUTPUT_GAIN, false);
}
