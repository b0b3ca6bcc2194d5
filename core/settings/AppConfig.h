#pragma once

#include "core/settings/SettingsFile.h"

#include <juce_core/juce_core.h>

#include <memory>

// The two places every part of the program agrees on: the application settings file
// (~/.config/TonzikAmp/TonzikAmp.settings, following XDG_CONFIG_HOME) and the user files folder
// (the user documents folder + "/Brivon/TonzikAmp/", holding "Presets/" and "Impulse Responses/").
class AppConfig
{
public:
    AppConfig() = delete;

    // A new, independent handle on the application settings file; it reads the file when its user
    // settings are first asked for. Saves through any handle merge with what is on disk, so changes
    // made through another handle (or thread) are kept.
    static std::unique_ptr<AppProperties> getApplicationProperties();

    // The storage parameters of the application settings file.
    static juce::PropertiesFile::Options getSettingsOptions();

    // The full path of the user files folder, ending with a slash. Only builds the path; callers
    // create the folders they need.
    static juce::String getApplicationUserFilesPath();
};
