#pragma once

#include <juce_core/juce_core.h>

// Names shared by every part of the program. The web addresses are build settings
// (TONZIK_URL_API_BASE, TONZIK_URL_WEBSITE in CMake); empty means no web service is configured.

#ifndef TONZIK_URL_API_BASE
#define TONZIK_URL_API_BASE ""
#endif
#ifndef TONZIK_URL_WEBSITE
#define TONZIK_URL_WEBSITE ""
#endif

// ---- application and web service
inline const juce::String URL_API_BASE (TONZIK_URL_API_BASE);
inline const juce::String URL_WEBSITE (TONZIK_URL_WEBSITE);
// The update-check address under a service base address; empty for no base, so nobody posts to a bare
// relative path. A function, so the rule can be checked in a build that names no service.
inline juce::String checkUpdateAddressUnder (const juce::String& base)
{
    return base.isEmpty() ? juce::String() : base + "Api/check_update";
}
inline const juce::String URL_CHECK_UPDATE (checkUpdateAddressUnder (URL_API_BASE));
inline const juce::String PRODUCT_ID ("1");
inline const juce::String APP_NAME ("TonzikAmp");
inline const juce::String APP_VERSION ("1.1.0");
inline const juce::String APP_PROPERTY_CHECK_UPDATE_TIME ("CheckUpdateTime");
