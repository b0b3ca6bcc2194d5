// Pictures of every dialog drawn with the program's look-and-feel, for people to look at, in
// build/artefacts/dialogs/. The checks here are only that each picture is drawn at its size; the eye does the rest.

#include "DialogTestSupport.h"

#include "core/processor/BrivonAmpPluginAudioProcessor.h"
#include "editor/EditorLayout.h"
#include "editor/MaskView.h"
#include "editor/dialogs/AppInfoComponent.h"
#include "editor/dialogs/MidiSettingsComponent.h"
#include "editor/dialogs/PresetSavingWindow.h"

namespace
{
// The editor's surface, dark as the program paints it, for dialogs to lie over.
class DarkEditor : public juce::Component, public PresetSavingWindow::Host
{
public:
    DarkEditor() { setSize (EditorLayout::Frame::WIDTH, EditorLayout::Frame::HEIGHT); }
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xff0b0b0b));
        g.setColour (juce::Colour (0xff3a3a3e));
        for (int x = 0; x < getWidth(); x += 40)
            g.drawVerticalLine (x, 0.0f, (float) getHeight());
    }
    PluginState& getCurrentState() override { return state; }
    void editState (const std::function<void (PluginState&)>& write) override { write (state); }
    void showPresetName (const juce::String&) override {}
    PluginState state;
};

using DialogPictures = DialogTest;
} // namespace

TEST_F (DialogPictures, SaveAsWindow)
{
    DarkEditor editor;
    auto* window = PresetSavingWindow::open (editor, editor);
    window->dialogBox.nameEditor.setText ("Friday Night Crunch");
    writeArtefact (paintComponent (editor), "save-as.png");

    window->dialogBox.nameEditor.setText ({});
    deliverMessages();
    writeArtefact (paintComponent (window->dialogBox), "save-as-empty.png");
    EXPECT_EQ (window->dialogBox.getWidth(), EditorLayout::SaveAs::BOX_WIDTH);
}

TEST_F (DialogPictures, MidiSettingsBothTabsAndTheLearnCover)
{
    BrivonAmpPluginAudioProcessor processor;
    auto* presets = PresetsManager::instance();
    for (int program = 0; program < 6; ++program)
        MIDIConfig::programChangeConfigs[program]->presetId = presets->nextPresetIndex (program, true);
    MIDIConfig::controlChangeConfigs[1]->ccNumber = 21;
    MIDIConfig::controlChangeConfigs[2]->ccNumber = 7;
    MIDIConfig::controlChangeConfigs[2]->minValue = 0.25f;
    MIDIConfig::controlChangeConfigs[2]->maxValue = 0.8f;

    DarkEditor editor;
    MaskView mask;
    editor.addChildComponent (mask);
    auto created = std::make_unique<MidiSettingsComponent> (processor);
    auto& dialog = *created;
    mask.show (std::move (created));
    dialog.container->programChangeTable.selectRow (2);
    deliverMessages();
    writeArtefact (paintComponent (dialog), "midi-program-change.png");
    writeArtefact (paintComponent (editor), "midi-over-editor.png");

    dialog.container->setCurrentTabIndex (1);
    dialog.container->controlChangeTable.selectRow (1);
    deliverMessages();
    writeArtefact (paintComponent (dialog), "midi-control-change.png");

    click (dialog.learnButton);
    writeArtefact (paintComponent (dialog), "midi-learn.png");
    click (dialog.learnOverlay.cancelButton);
    EXPECT_EQ (dialog.getWidth(), EditorLayout::MidiSettings::WIDTH);
    for (auto* child : mask.getChildren())
        delete child;
    MIDIConfig::clearConfig();
}

TEST_F (DialogPictures, AboutPanelIdleAndBusy)
{
    DarkEditor editor;
    MaskView mask;
    editor.addChildComponent (mask);
    // A service nobody answers at (the discard port): the check ends at once, in the error box.
    auto created =
        std::make_unique<AppInfoComponent> ("http://127.0.0.1:9/Api/check_update", "https://tonzik.example.org/");
    auto& panel = *created;
    mask.show (std::move (created));
    writeArtefact (paintComponent (panel), "about.png");
    writeArtefact (paintComponent (editor), "about-over-editor.png");

    // Painted before the result of the check is delivered.
    panel.buttonClicked (&panel.checkUpdateButton);
    writeArtefact (paintComponent (panel), "about-busy.png");
    EXPECT_TRUE (panel.busyOverlay.isVisible());
    ASSERT_TRUE (deliverUntil ([&] { return ! boxes.boxes.empty(); }));
    EXPECT_EQ (panel.getWidth(), EditorLayout::AppInfo::WIDTH);

    // As the default build has it: no service, no site, and so three buttons with nothing to do.
    AppInfoComponent bare ({}, {});
    writeArtefact (paintComponent (bare), "about-without-site.png");
}
