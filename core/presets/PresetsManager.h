#pragma once

#include "core/presets/PresetItem.h"
#include "core/presets/SqliteConnection.h"

#include <juce_events/juce_events.h>

#include <atomic>

// The process-wide owner of the preset database ("Presets/Presets.db" in the user files folder): factory presets
// and the user's own, each a name, a catalog and the preset form of a sound-state document.
//
// Queries never fail loudly: a missing row, an unopened database or a failed statement gives the empty answer.
// The writing statements (PresetStatements) go through `connection` with bound values and give failures as text.
class PresetsManager : public juce::DeletedAtShutdown
{
public:
    // The manager, created (and its database opened) on the first call from whichever thread comes first; the
    // creation happens exactly once. JUCE deletes it at shutdown.
    static PresetsManager* instance();

    // Opens the database at that file, first copying the built-in template there when no file exists, and moving
    // an unreadable file aside (see getMovedAsideFile) for a fresh copy. instance() makes the one of the user
    // files folder; tests make their own on scratch files.
    explicit PresetsManager (const juce::File& databaseFile);
    // Compacts and closes the database, writing the compaction's result as one line to standard output.
    ~PresetsManager() override;

    juce::StringArray getCatalogs();
    juce::Array<PresetItem> getPresetsOfCatalog (const juce::String& catalog);
    // The document of the preset with that id; empty when there is none.
    juce::String getPresetContentByIndex (int id);
    // The same as UTF-8 bytes, without a terminating zero; faster to have than the String for a long document.
    juce::MemoryBlock getPresetContentBytes (int id);
    // The preset with that id, or id 0 and name "Default" when there is none.
    PresetItem getPresetItem (int id);
    bool presetExists (int id);

    // The id after (forward) or before the given one in menu order, catalog by catalog; -1 past either end. An id
    // not in the list gives the first preset going forward. Asks instance().
    static int nextPresetIndexByCatalog (int id, bool forward);
    int nextPresetIndex (int id, bool forward);
    // The same, stepping on past every preset that `accept` (called with an id) turns down: the first accepted
    // one, or -1.
    template <typename Accept>
    int nextPresetIndexWhere (int id, bool forward, Accept&& accept);
    // Every preset id in menu order: catalog by catalog, each catalog in ascending id.
    juce::Array<int> getPresetIdsInMenuOrder();

    // What tells whether stored presets may have changed: the rows this connection changed and the changes
    // other connections made. While the mark stays the same, every stored text stays the same. Cheap to ask:
    // no row is read.
    struct ChangeMark
    {
        juce::int64 own = -1, others = -1;
        bool operator== (const ChangeMark& other) const noexcept { return own == other.own && others == other.others; }
        bool operator!= (const ChangeMark& other) const noexcept { return ! (*this == other); }
    };
    ChangeMark getChangeMark();

    // Where instance() keeps its database: the user files folder + "/Presets/Presets.db".
    static juce::File getDefaultDatabaseFile();
    // The built-in template database, a complete SQLite file.
    static juce::MemoryBlock getTemplateDatabase();

    // Where an unreadable database was moved at opening (a time-stamped name beside it); a file object with an
    // empty path when nothing was moved.
    const juce::File& getMovedAsideFile() const { return movedAsideFile; }
    // What to tell the user about a database moved aside at opening, naming the file that keeps it; the first call
    // gives it and every later one the empty text, so it is said once. Empty when nothing was moved.
    juce::String takeMovedAsideNotice();

    // The one instance made by instance(), or null.
    static std::atomic<PresetsManager*> manager;

    SqliteConnection connection;

private:
    enum class Health
    {
        readable,
        unreadable, // not a database, damaged, or without the presets table: safe to move aside
        unavailable // could not be asked (busy, locked, input/output error): left alone
    };

    Health checkDatabase();
    void replaceUnreadableDatabase (const juce::File& databaseFile);
    void createMissingTables();

    juce::File movedAsideFile;
    std::atomic<bool> movedAsideNoticeTaken { false };

    JUCE_DECLARE_NON_COPYABLE (PresetsManager)
};

template <typename Accept>
int PresetsManager::nextPresetIndexWhere (int id, bool forward, Accept&& accept)
{
    const auto ids = getPresetIdsInMenuOrder();
    for (int position = ids.indexOf (id) + (forward ? 1 : -1); juce::isPositiveAndBelow (position, ids.size());
         position += forward ? 1 : -1)
        if (accept (ids[position]))
            return ids[position];
    return -1;
}
