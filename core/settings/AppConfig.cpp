#include "core/settings/AppConfig.h"

#include "core/settings/Constants.h"

#include <cstdlib>

namespace
{
// $XDG_CONFIG_HOME when it names an absolute folder, else JUCE's answer (~/.config).
juce::File configFolder()
{
    if (const char* xdg = std::getenv ("XDG_CONFIG_HOME"); xdg != nullptr && juce::File::isAbsolutePath (xdg))
        return juce::File (juce::CharPointer_UTF8 (xdg));
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}
} // namespace

juce::PropertiesFile::Options AppConfig::getSettingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = APP_NAME;
    options.filenameSuffix = "settings";
    // On Linux JUCE puts an empty folder name at ~/.TonzikAmp; an absolute one is taken as it is.
    options.folderName = configFolder().getChildFile (APP_NAME).getFullPathName();
    options.osxLibrarySubFolder = "Preferences";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr; // SettingsFile serialises its saves itself
    return options;
}

std::unique_ptr<AppProperties> AppConfig::getApplicationProperties()
{
    const auto options = getSettingsOptions();
    return std::make_unique<AppProperties> (options.getDefaultFile(), options);
}

juce::String AppConfig::getApplicationUserFilesPath()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getFullPathName() + "/Brivon/TonzikAmp/";
}
