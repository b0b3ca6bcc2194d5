#include "core/processor/ImpulseResponseFolder.h"

#include "BuiltInResponses.h"
#include "core/settings/AppConfig.h"

#include <juce_core/juce_core.h>

#include <cstdio>
#include <mutex>

namespace
{
std::mutex& installLock()
{
    static std::mutex lock;
    return lock;
}
} // namespace

namespace ImpulseResponseFolder
{
void installIfMissing()
{
    const std::lock_guard<std::mutex> guard (installLock());

    const juce::File userFiles (AppConfig::getApplicationUserFilesPath());
    const juce::File folder = userFiles.getChildFile ("Impulse Responses");
    if (folder.isDirectory())
        return;

    // Unpacked beside the folder and renamed into place when complete, so an interrupted unpack leaves no
    // half-filled folder that a later start would take for the user's own.
    const juce::File staging = userFiles.getChildFile (".Impulse Responses.unpacking");
    staging.deleteRecursively();
    if (! staging.createDirectory())
        return;

    juce::MemoryInputStream archiveData (BinaryData::temp_binary_data_2,
                                         static_cast<std::size_t> (BinaryData::temp_binary_data_2Size), false);
    juce::ZipFile archive (archiveData);
    const auto unpacked = staging.getChildFile ("Impulse Responses");
    if (archive.uncompressTo (staging, true).wasOk() && unpacked.isDirectory())
    {
        // rename() never replaces a file standing in the folder's place; JUCE's move would delete it.
        // A failure leaves the staging folder to be removed below; the next start tries again.
        (void) std::rename (unpacked.getFullPathName().toRawUTF8(), folder.getFullPathName().toRawUTF8());
    }
    staging.deleteRecursively();
}
} // namespace ImpulseResponseFolder
