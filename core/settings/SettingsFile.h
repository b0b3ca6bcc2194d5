#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <memory>

// A settings file read into a PropertySet, written in JUCE's XML properties format. Unlike
// juce::PropertiesFile, a save does not simply overwrite the file with this object's view: under a
// process-wide mutex and an inter-process lock it re-reads the file, applies only the keys this
// object changed since it last read or saved, and writes the result. Two handles open at once,
// on two threads or in two processes, therefore never lose each other's changes.
class SettingsFile : public juce::PropertySet, private juce::Timer
{
public:
    SettingsFile (const juce::File& file, const juce::PropertiesFile::Options& options);
    ~SettingsFile() override; // writes pending changes

    const juce::File& getFile() const noexcept { return file; }

    // Merges this object's changes into the file; false when the file could not be written.
    bool save();
    bool saveIfNeeded();
    bool needsToBeSaved() const;

    // Reads the file again, dropping unsaved changes.
    bool reload();

private:
    void propertyChanged() override;
    void timerCallback() override;

    const juce::File file;
    const juce::PropertiesFile::Options options;
    juce::StringPairArray baseline; // the file's content as last read or written by this object
    bool needsWriting = false;

    JUCE_DECLARE_NON_COPYABLE (SettingsFile)
};

// Stands where JUCE's ApplicationProperties would: a lazily opened user settings file.
class AppProperties
{
public:
    AppProperties (const juce::File& file, const juce::PropertiesFile::Options& options);
    ~AppProperties();

    SettingsFile* getUserSettings();
    bool saveIfNeeded();

private:
    const juce::File file;
    const juce::PropertiesFile::Options options;
    std::unique_ptr<SettingsFile> userSettings;

    JUCE_DECLARE_NON_COPYABLE (AppProperties)
};
