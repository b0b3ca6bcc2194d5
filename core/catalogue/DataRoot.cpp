#include "core/catalogue/DataRoot.h"

#include <mutex>

namespace
{
std::mutex overrideLock;
juce::File overrideFolder; // guarded by overrideLock; empty when no test has set one
} // namespace

juce::File DataRoot::getDataRoot()
{
    {
        const std::lock_guard<std::mutex> lock (overrideLock);
        if (overrideFolder != juce::File())
            return overrideFolder;
    }

    // getChildFile resolves the "..", so callers see a plain absolute path.
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile)
        .getParentDirectory()
        .getChildFile ("../share/Brivon/TonzikAmp");
}

void DataRoot::setDataRootForTesting (const juce::File& folder)
{
    const std::lock_guard<std::mutex> lock (overrideLock);
    overrideFolder = folder;
}
