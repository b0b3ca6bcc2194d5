#include "core/presets/PresetsManager.h"

#include "PresetTemplateData.h"
#include "core/common/SingletonSlot.h"
#include "core/presets/PresetConstants.h"
#include "core/presets/SqliteResultset.h"
#include "core/settings/AppConfig.h"

#include <sqlite3.h>

#include <cstdio>

std::atomic<PresetsManager*> PresetsManager::manager { nullptr };

namespace
{
// Copies the template to the file through a temporary file in the same folder, renamed into place only once it
// is complete, and never over a file that is there.
bool writeTemplate (const juce::File& target)
{
    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk() || ! out.write (PresetTemplateData::database, PresetTemplateData::databaseSize))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return ! target.exists() && temporary.getFile().moveFileTo (target);
}

// "Presets.db" becomes "Presets-unreadable-20240131-154500.db" (with a counter should that name be taken).
juce::File timeStampedSibling (const juce::File& file)
{
    const auto stamp = juce::Time::getCurrentTime().formatted ("%Y%m%d-%H%M%S");
    const auto candidate =
        file.getSiblingFile (file.getFileNameWithoutExtension() + "-unreadable-" + stamp + file.getFileExtension());
    return candidate.exists() ? candidate.getNonexistentSibling (false) : candidate;
}

bool isDamage (int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}
} // namespace

PresetsManager* PresetsManager::instance()
{
    // The audio thread (a MIDI message) and the message thread may both get here first.
    return SingletonSlot::getOrCreate (manager, [] { return new PresetsManager (getDefaultDatabaseFile()); });
}

PresetsManager::PresetsManager (const juce::File& databaseFile)
{
    const auto folder = databaseFile.getParentDirectory();
    if (! folder.isDirectory())
        folder.createDirectory();

    if (! databaseFile.exists())
        writeTemplate (databaseFile);

    // Without a file there is nothing to open: opening would create an empty database in which the factory
    // presets would never appear. The next start tries the template again.
    if (! databaseFile.existsAsFile())
        return;

    if (connection.open (databaseFile).isNotEmpty())
        return;

    if (checkDatabase() == Health::unreadable)
        replaceUnreadableDatabase (databaseFile);

    if (connection.isOpen())
        createMissingTables();
}

PresetsManager::~PresetsManager()
{
    SingletonSlot::release (manager, this);

    if (! connection.isOpen())
        return;

    const auto result = connection.compactAndClose();
    std::fputs (result.toRawUTF8(), stdout);
    std::fputs ("\n", stdout);
    std::fflush (stdout);
}

PresetsManager::Health PresetsManager::checkDatabase()
{
    {
        auto check = connection.executeQuery ("PRAGMA quick_check");
        const bool gotRow = check->next();
        if (check->failed())
            return isDamage (check->getErrorCode()) ? Health::unreadable : Health::unavailable;
        if (! gotRow || check->getText (0) != "ok")
            return Health::unreadable;
    }

    // Preparing is enough: it fails when the table or one of its columns is missing.
    auto columns = connection.executeQuery ("SELECT id, name, content, catalog FROM " + TABLE_PRESETS);
    if (columns->hasStatement())
        return Health::readable;

    const int primary = columns->getErrorCode() & 0xff;
    return primary == SQLITE_ERROR || isDamage (primary) ? Health::unreadable : Health::unavailable;
}

void PresetsManager::replaceUnreadableDatabase (const juce::File& databaseFile)
{
    connection.close();

    // Any journal of the old file was played back or dropped by the engine while it was checked.
    const auto aside = timeStampedSibling (databaseFile);
    if (databaseFile.moveFileTo (aside))
    {
        movedAsideFile = aside;
        writeTemplate (databaseFile);
    }

    // Whatever is there now is opened: the fresh copy, or, when the move failed, the old file, whose queries then
    // give their empty answers.
    if (databaseFile.existsAsFile())
        connection.open (databaseFile);
}

void PresetsManager::createMissingTables()
{
    if (! connection.tableExists (TABLE_DB_INFO))
        connection.executeCommands ("CREATE TABLE " + TABLE_DB_INFO + "(db_version INT NOT NULL);");
    if (! connection.tableExists (TABLE_PRESETS))
        connection.executeCommands ("CREATE TABLE " + TABLE_PRESETS
                                    + "(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, content TEXT NOT "
                                      "NULL, catalog TEXT NOT NULL);");
}

juce::StringArray PresetsManager::getCatalogs()
{
    // Each catalog at the place of its lowest id: the order of the menus.
    auto rows = connection.executeQuery ("SELECT catalog FROM " + TABLE_PRESETS + " GROUP BY catalog ORDER BY MIN(id)");
    juce::StringArray catalogs;
    while (rows->next())
        catalogs.add (rows->getText (0));
    return catalogs;
}

juce::Array<PresetItem> PresetsManager::getPresetsOfCatalog (const juce::String& catalog)
{
    auto rows = connection.executeQuery ("SELECT id, name FROM " + TABLE_PRESETS + " WHERE catalog = ? ORDER BY id",
                                         { catalog });
    juce::Array<PresetItem> presets;
    while (rows->next())
        presets.add ({ rows->getInt (0), rows->getText (1) });
    return presets;
}

juce::String PresetsManager::getPresetContentByIndex (int id)
{
    auto rows = connection.executeQuery ("SELECT content FROM " + TABLE_PRESETS + " WHERE id = ?", { id });
    return rows->next() ? rows->getText (0) : juce::String();
}

PresetsManager::ChangeMark PresetsManager::getChangeMark()
{
    if (! connection.isOpen())
        return {};
    return { connection.getTotalChanges(), connection.getDataVersion() };
}

juce::MemoryBlock PresetsManager::getPresetContentBytes (int id)
{
    auto rows = connection.executeQuery ("SELECT content FROM " + TABLE_PRESETS + " WHERE id = ?", { id });
    return rows->next() ? rows->getTextBytes (0) : juce::MemoryBlock();
}

PresetItem PresetsManager::getPresetItem (int id)
{
    auto rows = connection.executeQuery ("SELECT id, name FROM " + TABLE_PRESETS + " WHERE id = ?", { id });
    if (rows->next())
        return { rows->getInt (0), rows->getText (1) };
    return { 0, "Default" };
}

bool PresetsManager::presetExists (int id)
{
    auto rows = connection.executeQuery ("SELECT id FROM " + TABLE_PRESETS + " WHERE id = ?", { id });
    return rows->next();
}

int PresetsManager::nextPresetIndexByCatalog (int id, bool forward)
{
    return instance()->nextPresetIndex (id, forward);
}

int PresetsManager::nextPresetIndex (int id, bool forward)
{
    return nextPresetIndexWhere (id, forward, [] (int) { return true; });
}

juce::Array<int> PresetsManager::getPresetIdsInMenuOrder()
{
    juce::Array<int> ids;
    for (const auto& catalog : getCatalogs())
        for (const auto& preset : getPresetsOfCatalog (catalog))
            ids.add (preset.id);
    return ids;
}

juce::String PresetsManager::takeMovedAsideNotice()
{
    if (movedAsideFile == juce::File() || movedAsideNoticeTaken.exchange (true))
        return {};
    return "The preset database could not be read, so a new one with the factory presets has taken its place.\n\n"
           "The old database was kept as:\n"
           + movedAsideFile.getFullPathName();
}

juce::File PresetsManager::getDefaultDatabaseFile()
{
    return juce::File (AppConfig::getApplicationUserFilesPath())
        .getChildFile ("Presets")
        .getChildFile (PRESETS_DB_FILENAME);
}

juce::MemoryBlock PresetsManager::getTemplateDatabase()
{
    return { PresetTemplateData::database, PresetTemplateData::databaseSize };
}
