#pragma once

#include "core/catalogue/EffectListItem.h"
#include "core/processor/BrivonAmpPluginAudioProcessor.h"
#include "core/processor/ProcessorEditorLink.h"
#include "core/settings/Constants.h"
#include "core/state/PluginState.h"
#include "editor/ComponentIds.h"
#include "editor/MaskView.h"
#include "editor/bars/BottomBar.h"
#include "editor/bars/TopToolBar.h"
#include "editor/controls/BVSwitch.h"
#include "editor/controls/DropdownButton.h"
#include "editor/dialogs/PresetSavingWindow.h"
#include "editor/look/BrivonLookAndFeel.h"
#include "editor/panels/BVAmplifier.h"
#include "editor/panels/BVCabinet.h"
#include "editor/panels/BVIRLoader.h"
#include "editor/panels/EffectSelectListener.h"
#include "editor/panels/EffectSelectSidePanel.h"
#include "editor/panels/EffectUnit.h"
#include "update/UpdateUtil.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>

// The processor's editor: the one 1200 x 620 component the window shows. It owns every visible part (the tool bar,
// the tiles of the pedal, amplifier and cabinet with their power switches, the panel of the amplifier or of the
// cabinet side, the bottom bar, the effect chooser and the overlay for dialogs), listens to every control and
// routes what they report. The layout is built once, here, and never changes; panels are only replaced, shown
// and hidden.
class BrivonAmpPluginAudioProcessorEditor : public juce::AudioProcessorEditor,
                                            public juce::Button::Listener,
                                            public juce::Slider::Listener,
                                            public EffectSelectListener,
                                            public DropdownButton::Listener,
                                            public CheckUpdateThread::Listener,
                                            public juce::ComboBox::Listener,
                                            public ProcessorEditorLink,
                                            private PresetSavingWindow::Host
{
public:
    // The program's look, installed as the default while any editor lives.
    class DefaultLookAndFeel
    {
    public:
        DefaultLookAndFeel() { juce::LookAndFeel::setDefaultLookAndFeel (&look); }
        ~DefaultLookAndFeel() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

        BrivonLookAndFeel look;

        JUCE_DECLARE_NON_COPYABLE (DefaultLookAndFeel)
    };

    explicit BrivonAmpPluginAudioProcessorEditor (BrivonAmpPluginAudioProcessor& p);
    ~BrivonAmpPluginAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override {} // the layout never changes after construction
    void handleCommandMessage (int commandId) override;
    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void effectSelected (EffectListItem* item) override;
    void dropdownItemSelected (DropdownButton* button, int itemId) override;
    // Worker thread: keeps the data of an available update and asks the message thread about the download.
    void checkUpdateFinishedWithResult (int result, juce::var data) override;
    void comboBoxChanged (juce::ComboBox* box) override;

    // An amplifier item builds and shows a new amplifier panel; a cabinet item shows or updates the cabinet panel
    // (and removes the impulse-response panel). Touches neither the processor nor the tiles.
    void updateEffectUI (EffectListItem* item);
    // Shows a sound state in every control, silently; the bottom bar is left to the caller.
    void setPluginState (PluginState* state, juce::NotificationType = juce::dontSendNotification);

    // The impulse-response file flow after the file chooser: the file is checked, decoded, converted and installed
    // in the processor's impulse-response stage (processing suspended only for the exchange), and recorded in the
    // sound state. A file too large or not a response to install is refused with a message box and changes
    // nothing; so, silently, does any file once the cabinet slot no longer holds the user's response.
    void loadImpulseResponseFile (const juce::File& file);

    // The catalogue's amplifier, cabinet or booster of that id, looked for in that order; null for none.
    static EffectListItem* findEffectItem (int id);

    // Any thread: whether the impulse-response panel exists.
    bool hasImpulseResponsePanel() const override { return irLoaderPanelExists.load (std::memory_order_acquire); }

    // Makes the processor create this editor.
    static void registerWithProcessor();

    // The start-up rule: a check is due when the last successful one ("CheckUpdateTime" of the application
    // settings, 0 when missing) is more than seven days before nowMs.
    static bool isStartupUpdateCheckDue (juce::int64 nowMs);

    // Command message: ask whether to download an update.
    static constexpr int COMMAND_UPDATE_AVAILABLE = 6;
    // The amplifier and cabinet tiles exclude each other.
    static constexpr int TILE_RADIO_GROUP = 0x1234;
    static inline const juce::String TILE_SWITCH_ON_IMAGE { "Switch/switch-ir-on.png" };
    static inline const juce::String TILE_SWITCH_OFF_IMAGE { "Switch/switch-ir-off.png" };
    static inline const juce::String BACKGROUND_IMAGE { "Background.png" };

    std::unique_ptr<TopToolBar> topToolBar;
    std::unique_ptr<BottomBar> bottomBar;
    std::unique_ptr<EffectUnit> ampUnit;
    std::unique_ptr<EffectUnit> cabUnit;
    std::unique_ptr<EffectSelectSidePanel> sidePanel;
    std::unique_ptr<EffectListItem> irLoaderItem; // "IR Loader", the cabinet tile's item for the user response
    std::unique_ptr<BVAmplifier> ampPanel;
    std::unique_ptr<BVIRLoader> irLoaderPanel;
    std::unique_ptr<BVCabinet> cabinetPanel;
    std::unique_ptr<EffectUnit> pedalUnit;
    std::unique_ptr<BVSwitch> pedalPowerSwitch; // ID_BTN_STOMP_POWER
    BrivonAmpPluginAudioProcessor& processor;
    std::unique_ptr<BVSwitch> ampPowerSwitch; // no id: recognised by identity
    std::unique_ptr<BVSwitch> cabPowerSwitch; // no id: recognised by identity
    MaskView maskView;
    juce::CriticalSection editorLock; // held while command 3 refreshes the controls
    bool updateCheckStarted = false;  // by this editor's construction
    // Opens an address in the user's browser; the safe https-only launcher unless a test puts its own here.
    std::function<bool (const juce::String&)> openInBrowser = launchHttpsAddress;
    // Where the download question sends the user when the reply names no usable address: the product web site
    // of the build, unless a test names one.
    juce::String websiteAddress = URL_WEBSITE;

private:
    // ---- routing (PluginEditorRouting.cpp)
    void switchClicked (BVSwitch& control);
    void openPedalChooser();
    // The amplifier's panel, or the cabinet side's, and the chooser's tab of that side.
    void showSide (bool amplifier);
    void chooseAmplifier (EffectListItem& item);
    void chooseCabinet (EffectListItem& item);
    void choosePedal (EffectListItem& item);
    void chooseImpulseResponseLoader();

    // ---- preset flows (PluginEditorPresetFlows.cpp)
    void stepPreset (bool forward);
    // Applies the preset of that id from the database; nothing for an id without a readable document.
    void applyPreset (int presetId);
    void openSaveAs();
    // SAVE and DELETE: the question about the current preset, answered later (never after the editor is gone).
    void askToOverwritePreset();
    void askToDeletePreset();

    // ---- PresetSavingWindow::Host
    PluginState& getCurrentState() override { return processor.getCurrentState(); }
    void editState (const std::function<void (PluginState&)>& write) override { processor.editState (write); }
    void showPresetName (const juce::String& name) override;

    // ---- the impulse-response file (PluginEditorImpulseResponse.cpp)
    void chooseImpulseResponseFile();
    void refreshImpulseResponseThumbnail();

    // ---- commands and the state refresh (PluginEditorCommands.cpp)
    void showEditedMark();
    void showDownloadQuestion();
    // setPluginState; without adding the missing amplifier values to the state when the editor is being made.
    void refresh (PluginState& state, bool addMissingValues);
    // The values an amplifier panel shows, from the current state's map, which gains the entries the panel's
    // controls lack (with 0). Only the map is read and written under the callback lock: the controls are set
    // afterwards, since setting a knob repaints and posts.
    static void readAmplifierValues (BrivonAmpPluginAudioProcessor& processor, const BVAmplifier& panel,
                                     PluginState::KnobMap& values);

    // ---- the frame's panels (PluginEditor.cpp)
    // The panels share the area left of the side panel; none is ever larger than the editor.
    void placePanel (juce::Component& panel);
    // Creates the impulse-response panel, hidden, and shows the stored response in it.
    void createIRLoaderPanel (const PluginState& state);
    void removeIRLoaderPanel();
    void removeCabinetPanel();
    // The cabinet panel for a catalogue id, created hidden when there is none, filled from the state.
    void showCabinetOf (int cabinetId, const PluginState& state);
    // The preset's stored name ("Default" for an id the database lacks), marked when the sound was edited since.
    static juce::String presetLabelOf (const PluginState& state);
    // The catalogue's amplifier that plays for a state's amplifier id, null when the catalogue lacks it. A state
    // may hold the id of a cabinet, of a pedal or of no model at all (a settings file edited by hand, a damaged or
    // newer preset database): the processor then plays the default amplifier, and that is the one to show.
    static EffectListItem* playedAmplifierItem (int storedId);
    // Shows or hides a panel that may not exist.
    static void showPanel (juce::Component* panel, bool visible);

    // Declared before the check, so it outlives the worker that writes it.
    juce::var updateInfo;
    CheckUpdateThread checkUpdateThread;
    std::atomic<bool> irLoaderPanelExists { false };
    std::unique_ptr<juce::FileChooser> irChooser; // while its dialog is open
    juce::SharedResourcePointer<DefaultLookAndFeel> lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrivonAmpPluginAudioProcessorEditor)
};
