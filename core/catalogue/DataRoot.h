#pragma once

#include <juce_core/juce_core.h>

// The folder of the installed data (the effect catalogue "TonzikAmp.xml", "Images/" and "Images@1x/"):
// <executable folder>/../share/Brivon/TonzikAmp/, so the program finds it both in the build tree and
// after an install.
namespace DataRoot
{
juce::File getDataRoot();

// Points getDataRoot at another folder; an empty File() goes back to the installed one. For tests only.
void setDataRootForTesting (const juce::File& folder);
} // namespace DataRoot
