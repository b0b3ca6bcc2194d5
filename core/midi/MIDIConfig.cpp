/*
 * Keeps the MIDI mapping tables in one atomic slot and replaces them as a whole, so a reader works
 * on one set for the length of its ScopedRead. Loading starts from a fresh default set, overlays
 * the saved XML rows on it and hands it to install, which swaps it in and waits for open readers
 * before the old set is deleted. clearConfig takes the same route with the defaults alone. Fields
 * edited in place between swaps are lost with their set.
 */
#include "core/midi/MIDIConfig.h"

#include "core/common/SingletonSlot.h"
#include "core/settings/AppConfig.h"
#include "core/text/NumberFormat.h"

#include <mutex>
#include <thread>

std::atomic<MIDIConfig*> MIDIConfig::midiConfig { nullptr };
const MIDITableRows<ProgramChangeSettingItem, MIDITables::PROGRAM_ROWS, &MIDITables::programChange>
    MIDIConfig::programChangeConfigs {};
const MIDITableRows<ControlChangeSettingItem, MIDITables::CONTROL_ROWS, &MIDITables::controlChange>
    MIDIConfig::controlChangeConfigs {};

namespace
{
// The published tables and the count of audio-thread readers inside a ScopedRead. A swap and the readers'
// entry are sequentially consistent: a reader either sees the new tables, or its entry is seen by the swapping
// thread, which then waits for it to leave before deleting the old ones.
struct TablesSlot
{
    std::atomic<MIDITables*> current { nullptr };
    std::atomic<int> readers { 0 };
    std::mutex writeLock;

    ~TablesSlot() { delete current.exchange (nullptr); }
};

TablesSlot tablesSlot;

int intAttribute (const juce::XmlElement& element, const juce::Identifier& name)
{
    return NumberFormat::readInt (element.getStringAttribute (name));
}

float unitAttribute (const juce::XmlElement& element, const juce::Identifier& name)
{
    return juce::jlimit (0.0f, 1.0f, NumberFormat::readFloat (element.getStringAttribute (name)));
}

const juce::XmlElement* firstChildNamed (const juce::XmlElement& root, const juce::String& tag)
{
    for (const auto* child : root.getChildIterator())
        if (! child->isTextElement() && child->getTagName().equalsIgnoreCase (tag))
            return child;
    return nullptr;
}

// Rows are placed by their number, not their position: a program the document leaves out keeps its
// default preset 0, and of two rows with the same number the later wins. A stored preset of -1
// becomes 0, which also recalls nothing.
void applyProgramRows (const juce::XmlElement& settings, MIDITables& tables)
{
    for (const auto* row : settings.getChildIterator())
    {
        if (row->isTextElement())
            continue;
        const int program = intAttribute (*row, ATTR_NUMBER);
        if (juce::isPositiveAndBelow (program, MIDITables::PROGRAM_ROWS))
            tables.programChange[static_cast<std::size_t> (program)].presetId =
                juce::jmax (0, intAttribute (*row, ATTR_PRESET));
    }
}

void applyControlRows (const juce::XmlElement& settings, MIDITables& tables)
{
    for (const auto* element : settings.getChildIterator())
    {
        if (element->isTextElement())
            continue;
        // The parameter id picks the row, so element order does not matter, and an id without a
        // row is skipped.
        const int paramId = intAttribute (*element, ATTR_PARAM_ID);
        ControlChangeSettingItem* row = nullptr;
        for (auto& candidate : tables.controlChange)
        {
            if (candidate.paramId == paramId)
            {
                row = &candidate;
                break;
            }
        }
        if (row == nullptr)
            continue;

        // A stored 200 becomes 127, and -5 becomes -1, which means no controller.
        row->ccNumber = juce::jlimit (-1, 127, intAttribute (*element, ATTR_NUMBER));

        // Min is applied first (raising the maximum to it), then Max (lowering the minimum to it): what remains
        // is Max, and Min lowered to it when larger.
        const float maxValue = unitAttribute (*element, ATTR_MAX);
        // With Min 0.8 and Max 0.5, both ends become 0.5.
        row->minValue = juce::jmin (unitAttribute (*element, ATTR_MIN), maxValue);
        row->maxValue = maxValue;
    }
}
} // namespace

MIDITables::MIDITables()
{
    for (std::size_t k = 0; k < programChange.size(); ++k)
        programChange[k].programNumber = static_cast<int> (k);

    struct Default
    {
        const char* name;
        int paramId;
        float minValue, maxValue;
        bool hasRange;
    };
    // Row k takes entry k. The ids must stay distinct, because saved rows find their row by
    // paramId and stop at the first match.
    static constexpr Default defaults[CONTROL_ROWS] = {
        { "Previous Preset", 1, 0.0f, 0.0f, false },
        { "Next Preset", 2, 0.0f, 0.0f, false },
        { "Output Volume", 3, 0.0f, 1.0f, true },
    };
    for (std::size_t k = 0; k < controlChange.size(); ++k)
    {
        auto& row = controlChange[k];
        row.name = defaults[k].name;
        row.paramId = defaults[k].paramId;
        row.minValue = defaults[k].minValue;
        row.maxValue = defaults[k].maxValue;
        row.hasRange = defaults[k].hasRange;
    }
}

MIDIConfig::~MIDIConfig() { SingletonSlot::release (midiConfig, this); }

MIDIConfig* MIDIConfig::ensureLoaded()
{
    return SingletonSlot::getOrCreate (midiConfig, [] {
        auto* created = new MIDIConfig();
        // The tables are installed before getOrCreate publishes the instance, so whoever sees a
        // non-null midiConfig also finds tables. This runs under the creation lock, which is not
        // recursive: loadSavedConfig must not call ensureLoaded.
        loadSavedConfig();
        return created;
    });
}

void MIDIConfig::loadSavedConfig()
{
    std::unique_ptr<juce::XmlElement> document;
    {
        const auto properties = AppConfig::getApplicationProperties();
        if (auto* settings = properties->getUserSettings())
            document = settings->getXmlValue (CONFIG_MIDI);
    }

    auto next = std::make_unique<MIDITables>();
    if (document != nullptr)
    {
        if (const auto* programs = firstChildNamed (*document, TAG_MIDI_PC_SETTINGS))
            applyProgramRows (*programs, *next);
        if (const auto* controls = firstChildNamed (*document, TAG_MIDI_CC_SETTINGS))
            applyControlRows (*controls, *next);
    }
    install (std::move (next));
}

void MIDIConfig::clearConfig() { install (std::make_unique<MIDITables>()); }

MIDITables* MIDIConfig::currentTables() noexcept { return tablesSlot.current.load (std::memory_order_acquire); }

void MIDIConfig::install (std::unique_ptr<MIDITables> next)
{
    const std::lock_guard<std::mutex> guard (tablesSlot.writeLock);
    // Declared after guard, old is destroyed before the lock is released: the wait below has ended
    // by then, and other writers are still shut out.
    std::unique_ptr<MIDITables> old (tablesSlot.current.exchange (next.release(), std::memory_order_seq_cst));

    // Readers are a few loads long and come one MIDI message at a time, so this wait is brief.
    while (tablesSlot.readers.load (std::memory_order_seq_cst) != 0)
        std::this_thread::yield();
}

MIDIConfig::ScopedRead::ScopedRead() noexcept
{
    // Counting in must come before the load. The other way round, a swap between the two steps
    // could see no readers and delete the set this reader had just picked up.
    tablesSlot.readers.fetch_add (1, std::memory_order_seq_cst);
    tables = tablesSlot.current.load (std::memory_order_seq_cst);
}

// Release order completes this reader's accesses before the swapping thread can see the lower
// count and delete the set.
MIDIConfig::ScopedRead::~ScopedRead() noexcept { tablesSlot.readers.fetch_sub (1, std::memory_order_release); }
