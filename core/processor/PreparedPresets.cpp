#include "core/processor/PreparedPresets.h"

#include "core/midi/MIDIConfig.h"
#include "core/presets/PresetsManager.h"
#include "core/processor/BrivonAmpPluginAudioProcessor.h"
#include "core/stages/PresetReading.h"
#include "core/state/PluginState.h"
#include "core/text/AudioBufferXml.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int PARAM_PREVIOUS_PRESET = 1;
constexpr int PARAM_NEXT_PRESET = 2;

// A document's share that the entry's byte count does not see otherwise: its elements once the response data is
// out. An estimate; the rest is counted to the byte.
constexpr std::size_t DOCUMENT_BYTES = 16384;

std::size_t bytesOf (const juce::AudioBuffer<float>& buffer)
{
    return sizeof (float) * (std::size_t) buffer.getNumChannels() * (std::size_t) buffer.getNumSamples();
}

// What the stage's copy, converted copy and two convolvers of a response will take, before they are made: the
// convolvers hold about 16 bytes for every sample of the converted response.
std::size_t stageEstimateOf (const juce::AudioBuffer<float>& response, float rate, float deviceRate)
{
    const double ratio = rate > 0.0f && deviceRate > 0.0f ? (double) deviceRate / rate : 1.0;
    const auto converted = (std::size_t) ((double) response.getNumSamples() * ratio) + 1;
    return bytesOf (response) + sizeof (float) * (std::size_t) response.getNumChannels() * converted
           + 2 * 16 * converted;
}

// The sample data of the stored response, which the entry keeps decoded: the document then reads as before with
// the decoded response given (the constructor only looks at the data element's attributes there).
void takeOutResponseData (juce::XmlElement& document)
{
    for (auto* child : document.getChildIterator())
    {
        if (! child->getTagName().equalsIgnoreCase (TAG_IR_LOADER))
            continue;
        if (auto* data = child->getFirstChildElement())
            for (auto* channel : data->getChildIterator())
                channel->removeAttribute (AudioBufferXml::ATTR_DATA);
        return; // the first one is the one read
    }
}
} // namespace

bool PreparedPresets::Wish::operator== (const Wish& other) const noexcept
{
    return programs == other.programs && previousMapped == other.previousMapped && nextMapped == other.nextMapped
           && currentPreset == other.currentPreset && storedChanges == other.storedChanges
           && deviceChanges == other.deviceChanges;
}

bool PreparedPresets::Wish::anything() const noexcept
{
    return previousMapped || nextMapped
           || std::any_of (programs.begin(), programs.end(), [] (int id) { return id > 0; });
}

PreparedPresets::PreparedPresets (BrivonAmpPluginAudioProcessor& owner) : processor (owner) {}

PreparedPresets::~PreparedPresets() = default;

PreparedPresets::Wish PreparedPresets::currentWish() const
{
    Wish wish;
    if (auto* tables = MIDIConfig::currentTables())
    {
        for (std::size_t k = 0; k < wish.programs.size(); ++k)
            wish.programs[k] = juce::jmax (0, tables->programChange[k].presetId.load());
        for (const auto& row : tables->controlChange)
        {
            if (row.ccNumber.load() < 0)
                continue;
            wish.previousMapped = wish.previousMapped || row.paramId == PARAM_PREVIOUS_PRESET;
            wish.nextMapped = wish.nextMapped || row.paramId == PARAM_NEXT_PRESET;
        }
    }
    // With nothing asked for, neither the database nor the state is looked at.
    if (! wish.anything())
        return wish;
    if (wish.previousMapped || wish.nextMapped)
        wish.currentPreset = processor.getCurrentState().currentPresetIndex;
    wish.storedChanges = PresetsManager::instance()->getChangeMark();
    wish.deviceChanges = processor.getPreparationCount();
    return wish;
}

template <typename Change>
bool PreparedPresets::whileNoBlockRuns (Change&& change)
{
    const juce::ScopedTryLock guard (processor.getCallbackLock());
    if (! guard.isLocked())
        return false;
    change();
    return true;
}

void PreparedPresets::update()
{
    // Planned once the wish has held from one update to the next: a burst of preset changes is not followed
    // preset by preset.
    const auto wish = currentWish();
    if (! (wish == seenWish))
    {
        seenWish = wish;
        return;
    }
    if (! (wish == lastWish))
    {
        lastWish = wish;
        planned = false;
    }
    if (! planned)
        plan();
    if (! planCommitted && ! commitPlan())
        return;
    if (releaseDue)
        releaseDue = ! releaseUnkept();
    if (boundDue)
        boundDue = ! holdTheBound();

    // A state a recall took is made again.
    for (auto& entry : entries)
        if (entry->stateTaken.load())
            makeState (*entry);

    // One piece of real work at a time: the window stays responsive.
    while (nextItem < wanted.size())
    {
        const auto work = workNext();
        if (work == Work::busy)
            return; // the same item next time
        ++nextItem;
        if (work == Work::done)
            break;
    }
}

bool PreparedPresets::isUpToDate() const noexcept
{
    if (! (currentWish() == lastWish) || ! planned || ! planCommitted || releaseDue || boundDue
        || nextItem < wanted.size())
        return false;
    for (const auto& entry : entries)
        if (entry->stateTaken.load())
            return false;
    return true;
}

void PreparedPresets::prepareAll()
{
    do
        update();
    while (! isUpToDate());
}

void PreparedPresets::makeState (Entry& entry)
{
    if (entry.madeState == nullptr)
        entry.madeState = std::make_unique<PluginState> (
            *entry.document, entry.response.getNumSamples() > 0 ? &entry.response : nullptr);
    whileNoBlockRuns ([&] {
        entry.state = std::move (entry.madeState);
        entry.stateTaken = false;
    });
}

void PreparedPresets::plan()
{
    planned = true;
    planCommitted = false;
    nextItem = 0;
    wanted.clear();
    candidates.clear();
    pendingEntry.reset();
    pendingReady.reset();

    plannedStoredChange = lastWish.storedChanges != entriesStoredChanges;
    plannedDeviceChange = lastWish.deviceChanges != entriesDeviceChanges;
    if (plannedStoredChange || plannedDeviceChange)
        tooLarge.clear();
    plannedPrevious = plannedNext = Step();
    if (! lastWish.anything())
        return;

    auto* presets = PresetsManager::instance();
    // Previous and next step over presets that cannot be read, as the controllers do.
    const auto readable = [&] (int id) {
        if (auto* entry = entryFor (id); entry != nullptr && entry->checked && ! plannedStoredChange)
            return entry->hasModel;
        auto text = presets->getPresetContentByIndex (id);
        auto document = PresetReading::readPreset (text);
        if (document == nullptr)
            return false;
        candidates.emplace_back (id, Candidate { std::move (text), std::move (document) });
        return true;
    };
    const auto add = [this] (int id) {
        if (id > 0 && std::find (wanted.begin(), wanted.end(), id) == wanted.end())
            wanted.push_back (id);
    };
    const auto step = [&] (bool mapped, bool forward) {
        Step found;
        if (mapped)
        {
            found = { lastWish.currentPreset, presets->nextPresetIndexWhere (lastWish.currentPreset, forward, readable),
                      lastWish.storedChanges.own, true };
            add (found.to);
        }
        return found;
    };
    plannedPrevious = step (lastWish.previousMapped, false);
    plannedNext = step (lastWish.nextMapped, true);
    for (const int id : lastWish.programs)
        add (id);
}

bool PreparedPresets::commitPlan()
{
    const auto rank = [this] (int id) {
        return (std::size_t) (std::find (wanted.begin(), wanted.end(), id) - wanted.begin());
    };
    std::vector<std::unique_ptr<Entry>> gone;
    if (! whileNoBlockRuns ([&] {
            previousStep = plannedPrevious;
            nextStep = plannedNext;
            for (auto it = entries.begin(); it != entries.end();)
            {
                if (rank ((*it)->presetId) == wanted.size())
                {
                    gone.push_back (std::move (*it));
                    it = entries.erase (it);
                }
                else
                {
                    ++it;
                }
            }
            // In order of priority, so that the least wanted is last.
            std::stable_sort (entries.begin(), entries.end(),
                              [&] (const auto& a, const auto& b) { return rank (a->presetId) < rank (b->presetId); });
            for (auto& entry : entries)
                entry->checked = entry->checked && ! plannedStoredChange;
        }))
        return false;

    planCommitted = true;
    entriesStoredChanges = lastWish.storedChanges;
    entriesDeviceChanges = lastWish.deviceChanges;
    for (auto& entry : entries)
        entry->responseKept = entry->responseKept && ! plannedDeviceChange;
    if (! gone.empty())
    {
        tooLarge.clear(); // there is room again
        releaseDue = true;
    }
    return true; // what went is deleted here: no block can reach it any more
}

PreparedPresets::Work PreparedPresets::workNext()
{
    const int id = wanted[nextItem];
    if (tooLarge.count (id) != 0)
        return Work::none;

    auto work = Work::none;
    auto* entry = entryFor (id);
    if (entry != nullptr && ! entry->checked)
    {
        auto* presets = PresetsManager::instance();
        const auto mark = presets->getChangeMark(); // before the text: a change after it shows in the next mark
        const auto text = presets->getPresetContentByIndex (id);
        if (text == entry->text)
        {
            if (! whileNoBlockRuns ([&] {
                    entry->checked = true;
                    entry->verifiedAt = mark;
                }))
                return Work::busy;
        }
        else
        {
            if (! remove (id))
                return Work::busy;
            entry = nullptr;
        }
        work = Work::done;
    }
    if (entry == nullptr)
    {
        if (build (id) == Work::busy)
            return Work::busy;
        entry = entryFor (id);
        if (entry == nullptr)
            return Work::done; // cannot be read, or does not fit: a recall reads it itself
        work = Work::done;
    }
    if (entry->response.getNumSamples() > 0 && ! entry->responseKept)
    {
        const auto kept = keepResponse (*entry);
        if (kept == Work::busy)
            return Work::busy;
        if (kept == Work::done)
            work = Work::done;
    }
    return work;
}

PreparedPresets::Work PreparedPresets::build (int presetId)
{
    if (pendingEntry == nullptr || pendingEntry->presetId != presetId)
    {
        pendingEntry.reset();
        juce::String text;
        std::unique_ptr<juce::XmlElement> document;
        auto mark = lastWish.storedChanges; // read before the planning read the candidates' texts
        const auto candidate = std::find_if (candidates.begin(), candidates.end(),
                                             [presetId] (const auto& c) { return c.first == presetId; });
        if (candidate != candidates.end())
        {
            text = std::move (candidate->second.text);
            document = std::move (candidate->second.document);
            candidates.erase (candidate);
        }
        else
        {
            auto* presets = PresetsManager::instance();
            mark = presets->getChangeMark();
            text = presets->getPresetContentByIndex (presetId);
            document = juce::XmlDocument::parse (text);
        }
        if (document == nullptr)
            return Work::done;

        auto entry = std::make_unique<Entry>();
        entry->presetId = presetId;
        entry->verifiedAt = mark;
        entry->hasModel = PresetReading::hasAmplifierModel (*document);
        {
            // The state's reading decodes the response and holds it to the rulings.
            PluginState state (*document);
            if (state.irBuffer.getNumSamples() > 0)
            {
                entry->response = std::move (state.irBuffer);
                entry->responseRate = state.irSampleRate;
                entry->fingerprint = IRLoader::fingerprintOf (entry->response, entry->responseRate);
                takeOutResponseData (*document);
            }
        }
        entry->text = std::move (text);
        entry->textBytes = std::strlen (entry->text.toRawUTF8());
        entry->document = std::move (document);
        countBytes (*entry, 0);

        // Not made at all when it cannot fit beside the presets asked for before it.
        const auto estimate = entry->bytes
                              + (entry->response.getNumSamples() > 0
                                     ? stageEstimateOf (entry->response, entry->responseRate, knownDeviceRate)
                                     : 0);
        if (memoryBytes() + estimate > memoryLimit)
        {
            tooLarge.insert (presetId);
            return Work::done;
        }
        entry->state = std::make_unique<PluginState> (*entry->document,
                                                      entry->response.getNumSamples() > 0 ? &entry->response : nullptr);
        pendingEntry = std::move (entry);
    }

    // The last asked for so far: in order of priority.
    return whileNoBlockRuns ([&] { entries.push_back (std::move (pendingEntry)); }) ? Work::done : Work::busy;
}

PreparedPresets::Work PreparedPresets::keepResponse (Entry& entry)
{
    if (processor.getPreparationCount() == 0)
        return Work::none; // no device yet: nothing to convert to
    auto& stage = processor.getIRLoader();
    bool kept = false;
    std::size_t stageBytes = 0;
    const auto keepAndCount = [&] {
        kept = stage.keep (entry.fingerprint);
        stageBytes = kept ? stage.keptMemoryBytes (entry.fingerprint) : 0;
    };

    if (pendingReady == nullptr || pendingReady->fingerprint != entry.fingerprint)
    {
        pendingReady.reset();
        float deviceRate = 0.0f;
        int deviceBlockSize = 0;
        if (! whileNoBlockRuns ([&] {
                keepAndCount();
                deviceRate = stage.getHostSampleRate();
                deviceBlockSize = stage.getBlockSize();
            }))
            return Work::busy;
        knownDeviceRate = deviceRate;
        if (! kept)
        {
            pendingReady = IRLoader::makeReady (entry.response, entry.responseRate, deviceRate, deviceBlockSize);
            if (pendingReady->converted == nullptr)
            {
                pendingReady.reset();
                return Work::done; // nothing to make it ready for
            }
        }
    }

    std::unique_ptr<IRLoader::Recent> refused; // made for a device gone meanwhile, or no place left: deleted here
    if (pendingReady != nullptr && ! whileNoBlockRuns ([&] {
            refused = stage.addKept (std::move (pendingReady));
            keepAndCount();
        }))
        return Work::busy;

    entry.responseKept = kept;
    countBytes (entry, stageBytes);
    boundDue = ! holdTheBound();
    return Work::done;
}

void PreparedPresets::countBytes (Entry& entry, std::size_t stageBytes) const noexcept
{
    // The response twice: decoded, and in the state made ahead.
    entry.bytes = entry.textBytes + 2 * bytesOf (entry.response) + DOCUMENT_BYTES + stageBytes;
}

bool PreparedPresets::holdTheBound()
{
    if (memoryBytes() <= memoryLimit)
        return true;
    // The bound holds to the byte: what the estimate missed pushes out the least wanted, the newest at the last.
    std::vector<std::unique_ptr<Entry>> gone;
    if (! whileNoBlockRuns ([&] {
            while (! entries.empty() && memoryBytes() > memoryLimit)
            {
                gone.push_back (std::move (entries.back()));
                entries.pop_back();
            }
        }))
        return false;
    for (const auto& entry : gone)
        tooLarge.insert (entry->presetId);
    releaseDue = true;
    return true;
}

bool PreparedPresets::remove (int presetId)
{
    std::unique_ptr<Entry> gone;
    if (! whileNoBlockRuns ([&] {
            for (auto it = entries.begin(); it != entries.end(); ++it)
                if ((*it)->presetId == presetId)
                {
                    gone = std::move (*it);
                    entries.erase (it);
                    break;
                }
        }))
        return false;
    releaseDue = true;
    return true;
}

bool PreparedPresets::releaseUnkept()
{
    std::vector<std::unique_ptr<IRLoader::Recent>> released; // deleted here, once out of the stage's reach
    return whileNoBlockRuns ([&] { processor.getIRLoader().releaseKept (keptFingerprints(), released); });
}

PreparedPresets::Entry* PreparedPresets::entryFor (int presetId) const noexcept
{
    for (const auto& entry : entries)
        if (entry->presetId == presetId)
            return entry.get();
    return nullptr;
}

std::vector<std::uint64_t> PreparedPresets::keptFingerprints() const
{
    std::vector<std::uint64_t> fingerprints;
    for (const auto& entry : entries)
        if (entry->response.getNumSamples() > 0)
            fingerprints.push_back (entry->fingerprint);
    return fingerprints;
}

PreparedPresets::Entry* PreparedPresets::find (int presetId, const juce::MemoryBlock& storedText) const noexcept
{
    auto* entry = entryFor (presetId);
    if (entry == nullptr)
        return nullptr;
    // Compared as bytes: the stored text is UTF-8 on both sides. (getNumBytesAsUTF8 walks the characters.)
    const auto size = storedText.getSize();
    if (entry->textBytes != size || std::memcmp (entry->text.toRawUTF8(), storedText.getData(), size) != 0)
        return nullptr;
    return entry;
}

PreparedPresets::Entry* PreparedPresets::findUnchanged (int presetId, juce::int64 ownChanges) const noexcept
{
    auto* entry = entryFor (presetId);
    return entry != nullptr && entry->checked && entry->verifiedAt.own == ownChanges ? entry : nullptr;
}

bool PreparedPresets::findStep (int currentPreset, bool forward, juce::int64 ownChanges, int& target) const noexcept
{
    const auto& step = forward ? nextStep : previousStep;
    if (! step.known || step.from != currentPreset || step.ownChanges != ownChanges)
        return false;
    target = step.to;
    return true;
}

std::vector<int> PreparedPresets::preparedIds() const
{
    std::vector<int> ids;
    for (const auto& entry : entries)
        ids.push_back (entry->presetId);
    return ids;
}

std::size_t PreparedPresets::memoryBytes() const noexcept
{
    std::size_t bytes = 0;
    for (const auto& entry : entries)
        bytes += entry->bytes;
    return bytes;
}
