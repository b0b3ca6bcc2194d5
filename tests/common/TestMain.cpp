// Entry point of every test executable. Before anything else runs, the process gets a home folder
// of its own under /tmp, so no test reads or writes the real user's settings, presets or documents.
// No message loop is started here; tests that need one make their own.

#include "ScratchHome.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#if TONZIK_SANITIZE
#include <dlfcn.h>

#include <cstdlib>
#endif

namespace
{
#if TONZIK_SANITIZE
// The framework loads the X libraries when a window opens and unloads them when the last one goes. Xlib keeps
// tables it never frees; once the library is unloaded, the leak checker can no longer say whose they are (every
// frame an unknown module), and its suppression of them cannot name the library. Where a display may be opened,
// the libraries are loaded here first and never unloaded, so every window a test opens uses this one copy.
void keepDisplayLibrariesLoaded()
{
    if (std::getenv ("DISPLAY") == nullptr)
        return;
    for (const char* name :
         { "libX11.so.6", "libXext.so.6", "libXcursor.so.1", "libXinerama.so.1", "libXrender.so.1", "libXrandr.so.2" })
        (void) dlopen (name, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
}
#else
void keepDisplayLibrariesLoaded() {}
#endif
} // namespace

int main (int argc, char** argv)
{
    const auto home = ScratchHome::make();
    keepDisplayLibrariesLoaded();

    testing::InitGoogleTest (&argc, argv);
    const int result = RUN_ALL_TESTS();

    // Deletes JUCE singletons and the message manager if a test made them, so the leak checker
    // reports only real leaks.
    juce::shutdownJuce_GUI();

    ScratchHome::remove (home);

    return result;
}
