#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

// Every picture of the data root, drawn once per folder: at scale 1 into "Images@1x/" and at scale 2 into
// "Images/", each time from the same drawing code in logical units, so the 2x twin is drawn at its own
// resolution. The pictures are drawn and encoded on several threads; each file depends only on its own code.
class ImageWriter
{
public:
    using Draw = std::function<void (juce::Graphics& g, float scale)>;

    struct Picture
    {
        juce::String name; // relative to the image folder
        int width, height; // logical size, the size in "Images@1x/"
        Draw draw;
    };

    void add (const juce::String& name, int width, int height, Draw draw);

    // Draws one picture at a scale.
    static juce::Image render (const Picture& picture, float scale);

    // Writes every picture into root/"Images@1x" and root/"Images"; throws on a write error.
    void writeAll (const juce::File& root) const;

    const std::vector<Picture>& getPictures() const { return pictures; }
    const Picture* find (const juce::String& name) const;

    static void writePng (const juce::Image& image, const juce::File& file);

    // Runs independent tasks on a few threads; the first failure is thrown once all have ended.
    static void runTasks (const std::vector<std::function<void()>>& tasks);

private:
    std::vector<Picture> pictures;
};
