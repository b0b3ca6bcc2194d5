#pragma once

#include "core/processor/BrivonAmpPluginAudioProcessor.h"
#include "core/processor/ProcessorEditorLink.h"
#include "update/UpdateUtil.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The processor's editor: a fixed 1200 x 620 frame that paints its own background and, when the last
// successful update check is more than seven days old, starts one.
class BrivonAmpPluginAudioProcessorEditor : public juce::AudioProcessorEditor,
                                            public CheckUpdateThread::Listener,
                                            public ProcessorEditorLink
{
public:
    explicit BrivonAmpPluginAudioProcessorEditor (BrivonAmpPluginAudioProcessor& p);
    ~BrivonAmpPluginAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override {} // the layout never changes after construction
    void handleCommandMessage (int commandId) override;

    // Worker thread: keeps the data of an available update and asks the message thread about the download.
    void checkUpdateFinishedWithResult (int result, juce::var data) override;

    bool hasImpulseResponsePanel() const override { return false; }

    // Makes the processor create this editor.
    static void registerWithProcessor();

    // Command message: ask whether to download an update.
    static constexpr int COMMAND_UPDATE_AVAILABLE = 6;

    BrivonAmpPluginAudioProcessor& processor;

private:
    // Declared before the check, so it outlives the worker that writes it.
    juce::var updateInfo;
    CheckUpdateThread checkUpdateThread;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrivonAmpPluginAudioProcessorEditor)
};
