#include "core/settings/SettingsFile.h"

#include <mutex>

namespace
{
// One thread at a time reads or writes any settings file of this process. juce::InterProcessLock
// alone does not do this: a second thread of the same process gets the lock too.
std::mutex& settingsFileMutex()
{
    static std::mutex mutex;
    return mutex;
}

class FileLock
{
public:
    // One lock for all of the program's settings files: saves are rare and short.
    FileLock() : processLock ("TonzikAmp-settings"), guard (settingsFileMutex())
    {
        // Best effort against other processes; without the lock we still write rather than drop a change.
        locked = processLock.enter();
    }

    ~FileLock()
    {
        if (locked)
            processLock.exit();
    }

private:
    juce::InterProcessLock processLock;
    std::lock_guard<std::mutex> guard;
    bool locked = false;
};

// File::createDirectory fails when someone else makes the folder between its check and its mkdir;
// the folder being there is all a save needs.
bool createFolder (const juce::File& folder) { return folder.createDirectory().wasOk() || folder.isDirectory(); }

// JUCE's own reader and writer of the file, so the format is exactly the framework's; no timer, no lock.
juce::PropertiesFile::Options diskOptions (juce::PropertiesFile::Options options)
{
    options.millisecondsBeforeSaving = -1;
    options.processLock = nullptr;
    return options;
}
} // namespace

SettingsFile::SettingsFile (const juce::File& f, const juce::PropertiesFile::Options& o)
    : juce::PropertySet (o.ignoreCaseOfKeyNames), file (f), options (o), baseline (o.ignoreCaseOfKeyNames)
{
    reload();
}

SettingsFile::~SettingsFile()
{
    stopTimer();
    saveIfNeeded();
}

bool SettingsFile::reload()
{
    const juce::ScopedLock sl (getLock());
    const FileLock fileLock;

    juce::PropertiesFile disk (file, diskOptions (options));
    baseline = disk.getAllProperties();
    getAllProperties() = baseline;
    needsWriting = false;
    return disk.isValidFile();
}

bool SettingsFile::save()
{
    // This object's lock first, then the file's: propertyChanged may save while holding the former.
    const juce::ScopedLock sl (getLock());
    stopTimer();

    if (options.doNotSave || file == juce::File())
        return false;

    const FileLock fileLock;
    if (file.isDirectory() || ! createFolder (file.getParentDirectory()))
        return false;

    juce::PropertiesFile disk (file, diskOptions (options));

    // Apply only what changed here since the last read or write; keys other handles wrote stay.
    const auto& current = getAllProperties();
    for (int i = 0; i < current.size(); ++i)
    {
        const auto& key = current.getAllKeys()[i];
        const auto& value = current.getAllValues()[i];
        if (! baseline.containsKey (key) || baseline[key] != value)
            disk.setValue (key, value);
    }
    for (const auto& key : baseline.getAllKeys())
        if (! current.containsKey (key))
            disk.removeValue (key);

    if (disk.needsToBeSaved() && ! disk.save())
        return false;

    baseline = disk.getAllProperties();
    getAllProperties() = baseline;
    needsWriting = false;
    return true;
}

bool SettingsFile::saveIfNeeded()
{
    const juce::ScopedLock sl (getLock());
    return ! needsWriting || save();
}

bool SettingsFile::needsToBeSaved() const
{
    const juce::ScopedLock sl (getLock());
    return needsWriting;
}

void SettingsFile::propertyChanged()
{
    needsWriting = true;

    if (options.millisecondsBeforeSaving == 0)
    {
        save();
        return;
    }

    // The timer calls back on the message thread; an object living on another thread (the update
    // check, the audio thread) could be deleted during that callback, so it saves explicitly or
    // when it is deleted instead.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (options.millisecondsBeforeSaving > 0 && messageManager != nullptr && messageManager->isThisTheMessageThread())
        startTimer (options.millisecondsBeforeSaving);
}

void SettingsFile::timerCallback() { saveIfNeeded(); }

AppProperties::AppProperties (const juce::File& f, const juce::PropertiesFile::Options& o) : file (f), options (o) {}

AppProperties::~AppProperties() = default;

SettingsFile* AppProperties::getUserSettings()
{
    if (userSettings == nullptr)
        userSettings = std::make_unique<SettingsFile> (file, options);
    return userSettings.get();
}

bool AppProperties::saveIfNeeded() { return userSettings == nullptr || userSettings->saveIfNeeded(); }
