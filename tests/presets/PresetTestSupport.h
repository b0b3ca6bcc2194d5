#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstring>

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
