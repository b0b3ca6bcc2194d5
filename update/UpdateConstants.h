#pragma once

#include <juce_core/juce_core.h>

// Members of the update service's JSON reply.
inline const juce::Identifier RESPONSE_CODE ("code");
inline const juce::Identifier RESPONSE_MSG ("msg");
inline const juce::Identifier RESPONSE_DATA ("data");
