/*
 * Turns registered drawing functions into PNG files of two sizes. An entry holds a name, a logical
 * size and a function; writeAll makes two jobs of it, at scales 1 and 2, and hands them to
 * runTasks, whose threads each render, encode and write one job at a time. A drawing function
 * therefore runs off the calling thread, possibly for both scales at once, and must not change
 * state it shares with others. Failures travel as exceptions up to the caller of writeAll.
 */
#include "tools/artwork/ImageWriter.h"

#include <png.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>

// Names have to be unique, since two entries with one name would write to the same files.
void ImageWriter::add (const juce::String& name, int width, int height, Draw draw)
{
    pictures.push_back ({ name, width, height, std::move (draw) });
}

// Returns null when no name matches. The pointer leads into the vector, so a later add may
// invalidate it.
const ImageWriter::Picture* ImageWriter::find (const juce::String& name) const
{
    for (auto& p : pictures)
        if (p.name == name)
            return &p;
    return nullptr;
}

juce::Image ImageWriter::render (const Picture& picture, float scale)
{
    // The image starts out transparent. A 112 x 53 picture at scale 2 gets 224 x 106 pixels.
    juce::Image image (juce::Image::ARGB, juce::roundToInt (static_cast<float> (picture.width) * scale),
                       juce::roundToInt (static_cast<float> (picture.height) * scale), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    picture.draw (g, scale);
    return image;
}

namespace
{
void appendToBlock (png_structp png, png_bytep data, png_size_t length)
{
    static_cast<juce::MemoryBlock*> (png_get_io_ptr (png))->append (data, length);
}

// RGBA PNG of an image. Unlike JUCE's own writer it asks zlib for quick compression and one fixed row filter:
// the files are a little larger, but the generator writes a few hundred of them in every clean build.
juce::MemoryBlock encodePng (const juce::Image& image)
{
    // Everything that owns memory is made before setjmp, so that libpng's error jump skips no destructor.
    const int w = image.getWidth(), h = image.getHeight();
    juce::MemoryBlock block;
    std::vector<png_byte> row (static_cast<size_t> (w) * 4);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    auto* png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    auto* info = png != nullptr ? png_create_info_struct (png) : nullptr;
    // With no error handler given, libpng reports an error by jumping back here, where setjmp then
    // returns non-zero. The null test has to come first because png_jmpbuf needs a valid png.
    if (info == nullptr || setjmp (png_jmpbuf (png)))
    {
        png_destroy_write_struct (&png, &info);
        throw std::runtime_error ("cannot encode a PNG image");
    }
    png_set_write_fn (png, &block, appendToBlock, nullptr);
    png_set_IHDR (png, info, static_cast<png_uint_32> (w), static_cast<png_uint_32> (h), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                  PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_set_compression_level (png, 3);
    png_set_filter (png, PNG_FILTER_TYPE_BASE, PNG_FILTER_PAETH);
    png_write_info (png, info);
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            const auto c = pixels.getPixelColour (x, y); // unpremultiplied
            auto* p = &row[static_cast<size_t> (x) * 4];
            p[0] = c.getRed();
            p[1] = c.getGreen();
            p[2] = c.getBlue();
            p[3] = c.getAlpha();
        }
        png_write_row (png, row.data());
    }
    png_write_end (png, info);
    png_destroy_write_struct (&png, &info);
    return block;
}
} // namespace

void ImageWriter::writePng (const juce::Image& image, const juce::File& file)
{
    if (! file.getParentDirectory().createDirectory())
        throw std::runtime_error ("cannot create " + file.getParentDirectory().getFullPathName().toStdString());
    // Encoding comes before the write, and the bytes go to a sibling ".tmp" file first, so a
    // failure in either step leaves an existing picture as it was.
    const auto bytes = encodePng (image);
    const auto temporary = file.getSiblingFile (file.getFileName() + ".tmp");
    if (! temporary.replaceWithData (bytes.getData(), bytes.getSize()) || ! temporary.moveFileTo (file))
        throw std::runtime_error ("cannot write " + file.getFullPathName().toStdString());
}

void ImageWriter::writeAll (const juce::File& root) const
{
    struct Job
    {
        const Picture* picture;
        float scale;
        juce::File file;
    };
    std::vector<Job> jobs;
    for (const auto& p : pictures)
    {
        jobs.push_back ({ &p, 1.0f, root.getChildFile ("Images@1x").getChildFile (p.name) });
        jobs.push_back ({ &p, 2.0f, root.getChildFile ("Images").getChildFile (p.name) });
    }

    // Folders first, on this thread: two workers creating one folder at once would fail.
    for (auto& job : jobs)
        if (! job.file.getParentDirectory().createDirectory())
            throw std::runtime_error ("cannot create " + job.file.getParentDirectory().getFullPathName().toStdString());

    std::vector<std::function<void()>> tasks;
    // Tasks hold references to their jobs. This works because jobs no longer grows and outlives
    // runTasks, which joins its threads before it ends.
    for (auto& job : jobs)
        tasks.push_back ([&job] { writePng (render (*job.picture, job.scale), job.file); });
    runTasks (tasks);
}

void ImageWriter::runTasks (const std::vector<std::function<void()>>& tasks)
{
    std::atomic<size_t> next { 0 };
    std::mutex errorLock;
    std::string error;
    auto work = [&] {
        // The atomic increment gives each index to one worker, so no task runs twice.
        for (size_t i = next++; i < tasks.size(); i = next++)
        {
            // An exception that left a thread function would end the program, so its text is kept
            // and the worker goes on with the next task.
            try
            {
                tasks[i]();
            }
            catch (const std::exception& e)
            {
                const std::lock_guard<std::mutex> lock (errorLock);
                error = e.what();
            }
        }
    };
    // The shared build machine: a handful of threads is plenty for a few hundred pictures.
    std::vector<std::thread> threads;
    // hardware_concurrency returns 0 when the count is unknown, which the limit raises to 1; 16
    // becomes 8.
    for (unsigned t = 0; t < juce::jlimit (1u, 8u, std::thread::hardware_concurrency()); ++t)
        threads.emplace_back (work);
    for (auto& t : threads)
        t.join();
    if (! error.empty())
        throw std::runtime_error (error);
}
