#pragma once

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <atomic>

// The process-wide loader of the installed images, by name relative to the image folder: "Images/" under the
// data root when the editor paints at a scale of 2 or more, "Images@1x/" below. Images come through JUCE's
// image cache, so one file used by many controls is decoded once while it is in use.
class ResLoader : public juce::DeletedAtShutdown
{
public:
    // The loader, created with display scale 1 on the first call. JUCE deletes it at shutdown.
    static ResLoader* getInstance();

    ResLoader() = default;
    ~ResLoader() override;

    // The image of that name for the current display scale; an invalid image when the file is missing or
    // cannot be decoded, or when the name is empty, absolute or steps out of the folder with "..".
    juce::Image getImage (const juce::String& relativeName) const;

    // The physical pixel scale the editor last painted at.
    std::atomic<float> displayScale { 1.0f };

    // The one instance made by getInstance(), or null.
    static std::atomic<ResLoader*> loader;

private:
    JUCE_DECLARE_NON_COPYABLE (ResLoader)
};
