#pragma once

#include "core/presets/PresetConstants.h"
#include "core/presets/PresetsManager.h"
#include "core/presets/SqliteResultset.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstring>
#include <memory>
#include <string>

// A fresh folder under the test process's own temporary folder (never the real home), removed afterwards.
class ScratchFolder
{
public:
    ScratchFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("presets", ""))
    {
        folder.createDirectory();
    }
    ~ScratchFolder() { folder.deleteRecursively(); }

    ScratchFolder (const ScratchFolder&) = delete;
    ScratchFolder& operator= (const ScratchFolder&) = delete;

    const juce::File& get() const { return folder; }
    juce::File presetsFile() const { return folder.getChildFile ("Presets").getChildFile ("Presets.db"); }

private:
    juce::File folder;
};

inline juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

// MemoryBlock's own == hands memcmp a null pointer for an empty block, which the sanitizers stop at.
inline bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    return a.getSize() == b.getSize() && (a.isEmpty() || std::memcmp (a.getData(), b.getData(), a.getSize()) == 0);
}

inline int presetCount (PresetsManager& presets)
{
    auto rows = presets.connection.executeQuery ("SELECT count(*) FROM " + TABLE_PRESETS);
    return rows->next() ? rows->getInt (0) : -1;
}

// Destroys the manager and gives what it wrote to standard output.
inline std::string shutDown (std::unique_ptr<PresetsManager> presets)
{
    testing::internal::CaptureStdout();
    presets.reset();
    return testing::internal::GetCapturedStdout();
}

// A manager on a fresh copy of the template in a scratch folder.
class FreshDatabase : public ::testing::Test
{
protected:
    void SetUp() override { presets = std::make_unique<PresetsManager> (scratch.presetsFile()); }
    void TearDown() override { shutDown (std::move (presets)); }

    ScratchFolder scratch;
    std::unique_ptr<PresetsManager> presets;
};
