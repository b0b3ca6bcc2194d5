#pragma once

#include "core/presets/PresetsManager.h"
#include "core/stages/IRLoader.h"
#include "core/state/PluginState.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

class BrivonAmpPluginAudioProcessor;

// The presets that MIDI may recall next, made ready ahead on the message thread: those the program-change rows map
// to, and the two the previous and next controllers reach from the current preset (while a controller is mapped
// to them). Each is kept parsed, with its stored response decoded, and that response is kept in the processor's
// impulse-response stage converted to the device rate with its convolvers built. A recall on the audio thread then
// reads, decodes, converts and plans nothing, and the first recall of a preset with a long response no longer drops
// out.
//
// What is heard does not change: a recall uses a prepared preset only while its stored text is, byte for byte,
// the text it was made from, and the stage takes a kept response only when its samples and rate are those of the
// state being applied; anything else is read and made on the audio thread as before.
//
// Memory: the prepared presets (their texts, documents, decoded responses and states made ahead) and the responses
// they keep in the stage (copied, converted and in two convolvers) take at most MEMORY_LIMIT bytes together. Presets
// are prepared in the order previous, next, then the programs in program order; one that does not fit is left
// unprepared and recalled as before.
//
// Threads. update() and everything it reaches run on the message thread; they change what the audio thread sees
// (the prepared list, the steps and the stage's kept responses) only under the processor's callback lock, for
// pointer moves, and only when no block holds it: the message thread never waits for the audio thread, and what
// finds the lock taken is done on a later update. find() is for the audio thread inside the callback lock.
class PreparedPresets
{
public:
    static constexpr std::size_t MEMORY_LIMIT = 64u * 1024u * 1024u;

    struct Entry
    {
        int presetId = 0;
        juce::String text;                          // the stored text it was made from
        std::size_t textBytes = 0;                  // its length in UTF-8
        std::unique_ptr<juce::XmlElement> document; // with a decoded response's sample data taken out
        juce::AudioBuffer<float> response;          // decoded; no samples for a preset without one
        // The state the document gives, made ahead, for a recall to take whole (nothing to copy on the audio
        // thread); made again once taken.
        std::unique_ptr<PluginState> state;
        std::atomic<bool> stateTaken { false }; // set by the recall that took it
        float responseRate = 0.0f;
        std::uint64_t fingerprint = 0; // of the response at its rate (IRLoader::fingerprintOf)
        bool hasModel = false;         // PresetReading::hasAmplifierModel
        std::size_t bytes = 0;         // this entry's share of the memory, its kept response included
        // Written under the callback lock, as the audio thread reads them.
        bool checked = true;                    // the text is known to be the stored one
        PresetsManager::ChangeMark verifiedAt;  // the stored presets' mark when the text was last read
        bool responseKept = false;              // the stage keeps the response ready
        std::unique_ptr<PluginState> madeState; // made again after a recall took `state`, not yet in place
    };

    explicit PreparedPresets (BrivonAmpPluginAudioProcessor& owner);
    ~PreparedPresets();

    // Message thread, every few milliseconds: notices a change of the mappings, the current preset, the stored
    // presets or the device, and does the next share of the work (one preset at most).
    void update();
    // Message thread: update() until nothing is left to do. For tests and benchmarks, with no blocks running.
    void prepareAll();
    // True when every preset asked for is ready, as far as memory allows.
    bool isUpToDate() const noexcept;

    // Under the processor's callback lock: the prepared preset with that id, made from exactly this stored text
    // (its UTF-8 bytes); or, without reading the text, the one whose text was read when this connection had
    // stored this many changes (SqliteConnection::getTotalChanges), and so is the stored text still. (Changes by
    // other programs are noticed by update() within a few milliseconds, and the text is then read again.)
    Entry* find (int presetId, const juce::MemoryBlock& storedText) const noexcept;
    Entry* findUnchanged (int presetId, juce::int64 ownChanges) const noexcept;
    // Under the callback lock: where previous (or next) leads from the current preset, as worked out ahead while
    // nothing has been stored since: true and the preset id (-1 for none) when it was, false when it must be
    // looked up.
    bool findStep (int currentPreset, bool forward, juce::int64 ownChanges, int& target) const noexcept;

    // Message thread: the prepared presets' ids, in the order they were asked for, and the memory they take.
    std::vector<int> preparedIds() const;
    std::size_t memoryBytes() const noexcept;
    // A lower bound than MEMORY_LIMIT, for tests of what does not fit.
    void setMemoryLimit (std::size_t bytes) noexcept { memoryLimit = bytes; }

private:
    // Everything whose change means the presets asked for, or what is made for them, may change.
    struct Wish
    {
        std::array<int, 128> programs {};
        bool previousMapped = false, nextMapped = false;
        int currentPreset = 0;
        PresetsManager::ChangeMark storedChanges;
        int deviceChanges = 0;
        bool operator== (const Wish& other) const noexcept;
        bool anything() const noexcept;
    };

    // Where previous and next lead, as a plan found.
    struct Step
    {
        int from = 0, to = -1;
        juce::int64 ownChanges = -1;
        bool known = false;
    };

    // What a piece of work came to: nothing to do, done, or waiting for a block to end.
    enum class Work
    {
        none,
        done,
        busy
    };

    // Runs `change` under the callback lock when no block holds it, and says whether it ran. The message thread
    // never waits here for the audio thread; what could not be done now is done on a later update.
    template <typename Change>
    bool whileNoBlockRuns (Change&& change);

    Wish currentWish() const;
    // Works out what is asked for now (reading and parsing what it must); commitPlan puts it in place.
    void plan();
    bool commitPlan();
    // The next item's work, in steps that may each be done again: its text checked, its entry made, its
    // response kept.
    Work workNext();
    Work build (int presetId);
    Work keepResponse (Entry& entry);
    void makeState (Entry& entry);
    bool remove (int presetId);
    // The least wanted go until the memory bound holds; false while a block runs.
    bool holdTheBound();
    // Lets the stage drop the responses no entry keeps any more; false while a block runs.
    bool releaseUnkept();
    void countBytes (Entry& entry, std::size_t stageBytes) const noexcept;
    Entry* entryFor (int presetId) const noexcept;
    std::vector<std::uint64_t> keptFingerprints() const;

    BrivonAmpPluginAudioProcessor& processor;
    std::vector<std::unique_ptr<Entry>> entries;
    std::size_t memoryLimit = MEMORY_LIMIT;
    Step previousStep, nextStep; // read by the audio thread

    Wish seenWish, lastWish;
    bool planned = true, planCommitted = true;
    std::vector<int> wanted; // in order of priority
    std::size_t nextItem = 0;
    Step plannedPrevious, plannedNext;
    bool plannedStoredChange = false, plannedDeviceChange = false;
    PresetsManager::ChangeMark entriesStoredChanges;
    int entriesDeviceChanges = 0;
    // Texts read while planning, so that building does not read and parse them again.
    struct Candidate
    {
        juce::String text;
        std::unique_ptr<juce::XmlElement> document;
    };
    std::vector<std::pair<int, Candidate>> candidates;
    // Made, and waiting for a moment without a block to be put in place.
    std::unique_ptr<Entry> pendingEntry;
    std::unique_ptr<IRLoader::Recent> pendingReady;
    bool releaseDue = false, boundDue = false;
    float knownDeviceRate = 48000.0f; // the stage's, as last seen; for estimates
    // Presets that did not fit, not tried again until memory is freed or the stored presets or the device change.
    std::set<int> tooLarge;

    JUCE_DECLARE_NON_COPYABLE (PreparedPresets)
};
