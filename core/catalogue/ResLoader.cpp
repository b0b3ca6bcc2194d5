#include "core/catalogue/ResLoader.h"

#include "core/catalogue/DataRoot.h"
#include "core/common/SingletonSlot.h"

std::atomic<ResLoader*> ResLoader::loader { nullptr };

namespace
{
// Image names come from the catalogue file, which the program does not control: only plain relative names
// below the image folder are followed.
bool isPlainRelativeName (const juce::String& name)
{
    if (name.isEmpty() || juce::File::isAbsolutePath (name))
        return false;

    juce::StringArray parts;
    parts.addTokens (name, "/", {});
    return ! parts.contains ("..");
}

juce::File imageFile (const juce::String& relativeName, float displayScale)
{
    const auto* folder = displayScale >= 2.0f ? "Images" : "Images@1x";
    return DataRoot::getDataRoot().getChildFile (folder).getChildFile (relativeName);
}
} // namespace

ResLoader* ResLoader::getInstance()
{
    return SingletonSlot::getOrCreate (loader, [] { return new ResLoader(); });
}

ResLoader::~ResLoader() { SingletonSlot::release (loader, this); }

juce::Image ResLoader::getImage (const juce::String& relativeName) const
{
    if (! isPlainRelativeName (relativeName))
        return {};

    const auto file = imageFile (relativeName, displayScale.load());
    const auto hash = file.getFullPathName().hashCode64();
    if (auto cached = juce::ImageCache::getFromHashCode (hash); cached.isValid())
        return cached;

    // Invalid images are not cached, so a file that appears later is found on the next request.
    auto image = juce::ImageFileFormat::loadFrom (file);
    juce::ImageCache::addImageToCache (image, hash);
    return image;
}
