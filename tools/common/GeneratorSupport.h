#pragma once

// What every build-time generator under tools/ shares: the program around its work and the way it writes files.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

namespace GeneratorSupport
{
// Written through a temporary name, so an interrupted build never leaves half a file that looks up to date.
inline void writeFile (const std::filesystem::path& file, const std::string& contents)
{
    const std::filesystem::path temporary = file.string() + ".tmp";
    {
        std::ofstream out (temporary, std::ios::binary | std::ios::trunc);
        out << contents;
        out.close();
        if (! out)
            throw std::runtime_error ("cannot write " + temporary.string());
    }
    std::filesystem::rename (temporary, file);
}

// The whole program: "<program> <output folder>"; the folder is created, then filled by generate. A failure is
// told on standard error and in the exit status.
inline int run (int argc, char** argv, const char* program,
                const std::function<void (const std::filesystem::path& folder)>& generate)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }

    try
    {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories (folder);
        generate (folder);
        return 0;
    }
    catch (const std::exception& error)
    {
        std::fprintf (stderr, "%s: %s\n", program, error.what());
    }
    return 1;
}
} // namespace GeneratorSupport
