#pragma once

#include <filesystem>

// A home folder of the process's own under /tmp, so that nothing it runs reads or writes the real user's settings,
// presets or documents: HOME, the XDG folders and TMPDIR point into it, and JUCE's user-dirs.dirs names its
// documents folder.
namespace ScratchHome
{
// Makes the folder and points the environment at it before anything reads it. Returns the folder, or an empty path
// when an enclosing process of ours already made one (a death test re-running its executable), which the
// environment then keeps. Ends the process with status 2 when it cannot.
std::filesystem::path make();

// Removes a folder that make() returned; nothing for an empty path.
void remove (const std::filesystem::path& home);
} // namespace ScratchHome
