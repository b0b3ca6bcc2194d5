// Entry point of every test executable. Before anything else runs, the process gets a home folder
// of its own under /tmp, so no test reads or writes the real user's settings, presets or documents.
// No message loop is started here; tests that need one make their own.

#include "ScratchHome.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    const auto home = ScratchHome::make();

    testing::InitGoogleTest (&argc, argv);
    const int result = RUN_ALL_TESTS();

    // Deletes JUCE singletons and the message manager if a test made them, so the leak checker
    // reports only real leaks.
    juce::shutdownJuce_GUI();

    ScratchHome::remove (home);

    return result;
}
