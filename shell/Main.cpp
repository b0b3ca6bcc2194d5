// The program's entry point.

#include "shell/BVStandaloneApp.h"

START_JUCE_APPLICATION (StandaloneFilterApp)
