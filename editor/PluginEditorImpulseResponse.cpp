// The impulse-response file: chosen, checked, handed to the processor, and shown once it plays.

#include "editor/PluginEditor.h"

#include "core/settings/AppConfig.h"
#include "editor/ImpulseResponseFile.h"
#include "editor/dialogs/MessageBoxes.h"

#include <utility>

void BrivonAmpPluginAudioProcessorEditor::chooseImpulseResponseFile()
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    // Until the first file is loaded, the chooser starts in the user's impulse-response folder.
    juce::File start;
    if (processor.isFirstIRBrowse())
        start = juce::File (AppConfig::getApplicationUserFilesPath()).getChildFile ("Impulse Responses");

    irChooser = std::make_unique<juce::FileChooser> ("Select an IR file...", start, formats.getWildcardForAllFormats(),
                                                     true, false, this);
    irChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                            [this] (const juce::FileChooser& chooser) {
                                const auto file = chooser.getResult();
                                if (file != juce::File())
                                    loadImpulseResponseFile (file);
                            });
}

void BrivonAmpPluginAudioProcessorEditor::loadImpulseResponseFile (const juce::File& file)
{
    if (ImpulseResponseFile::isTooLarge (file))
    {
        MessageBoxes::showMessage (juce::MessageBoxIconType::WarningIcon, "Error",
                                   "Unable to load an IR file larger than 2MB.");
        return;
    }

    // Decoded, converted and set up while the audio runs on: only the exchange needs it stopped.
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    auto response = ImpulseResponseFile::read (file, formats);
    if (response == nullptr)
    {
        // The previous response stays, and the preset is not marked edited: nothing changed.
        MessageBoxes::showMessage (juce::MessageBoxIconType::WarningIcon, "Error", "Invalid audio file.");
        return;
    }

    // MIDI, and with the system's own chooser the window too, ran on while the file was asked for: a cabinet that
    // took the slot meanwhile keeps it.
    if (! processor.installImpulseResponseFile (std::move (response->samples), (float) response->sampleRate,
                                                response->bitsPerSample, file.getFileName()))
        return;
    processor.clearFirstIRBrowse();
}

void BrivonAmpPluginAudioProcessorEditor::refreshImpulseResponseThumbnail()
{
    if (irLoaderPanel == nullptr)
        return;
    // A preset recalled by MIDI replaces the stage's response on the audio thread, so which response the stage holds
    // is read between two blocks; its samples after that, outside the callback lock (a long one takes a while to
    // draw): a response the stage lets go of is deleted on this thread only.
    const auto played = processor.getPlayedImpulseResponse();
    irLoaderPanel->updateIRThumbnail (played.samples, processor.getIRName(), (float) played.sampleRate,
                                      played.bitWidth);
}
