// The program's entry point.

#include "BVStandaloneApp.h"

START_JUCE_APPLICATION (StandaloneFilterApp)
