// The preset flows of the tool bar: previous and next, a preset from the list, save, save as and delete.

#include "editor/PluginEditor.h"

#include "core/presets/PresetStatements.h"
#include "core/presets/PresetUtil.h"
#include "core/presets/PresetsManager.h"
#include "core/stages/PresetReading.h"
#include "editor/dialogs/MessageBoxes.h"
#include "editor/dialogs/PresetActions.h"

#include <memory>

namespace
{
// SAVE answered. Writes the current sound into the preset asked about, but only while that preset is still the
// current one: a program change since the question has already replaced the sound to be saved, and the user is
// told that nothing was saved.
void savePresetDialogBoxChosen (int result, BrivonAmpPluginAudioProcessorEditor* editor, int presetId)
{
    if (result != 1 || editor == nullptr)
        return;

    const auto tellReplaced = [] {
        MessageBoxes::showMessage (juce::MessageBoxIconType::WarningIcon, "Warning",
                                   "The preset was changed by MIDI before you answered. Nothing was saved.");
    };

    auto& processor = editor->processor;
    auto* presets = PresetsManager::instance();
    auto* asked = &processor.getCurrentState();
    if (asked->currentPresetIndex != presetId)
    {
        tellReplaced();
        return;
    }
    // A row that has gone has nothing to overwrite.
    if (! presets->presetExists (presetId))
        return;

    // Made without the callback lock (a stored response makes a long document); a state that MIDI installs
    // meanwhile is a new object, and the old one is deleted on this thread only, later.
    const auto document = PresetActions::documentText (*asked);
    if (&processor.getCurrentState() != asked)
    {
        tellReplaced();
        return;
    }

    const auto failure = PresetStatements::updateContent (*presets, presetId, document);
    if (failure.isNotEmpty())
    {
        // Nothing was stored: the mark stays, so the sound still shows as unsaved.
        MessageBoxes::showMessage (juce::MessageBoxIconType::WarningIcon, "Error",
                                   "The preset could not be saved.\n" + failure);
        return;
    }

    const auto edit = [&processor] (const std::function<void (PluginState&)>& write) { processor.editState (write); };
    if (! PresetActions::markStored (edit, asked, presetId))
        return; // the refresh of the new state shows its own name

    auto& dropdown = editor->topToolBar->presetDropdown;
    dropdown.setName (presets->getPresetItem (presetId).name);
    dropdown.repaint();
}

// DELETE answered: the preset asked about goes, even when a program change has made another one current since.
// The state keeps its id and mark and the tool bar its name: the sound itself is still there to be saved anew.
void deletePresetDialogBoxChosen (int result, BrivonAmpPluginAudioProcessorEditor* editor, int presetId)
{
    if (result != 1 || editor == nullptr)
        return;

    const auto failure = PresetStatements::deletePreset (*PresetsManager::instance(), presetId);
    if (failure.isNotEmpty())
        MessageBoxes::showMessage (juce::MessageBoxIconType::WarningIcon, "Error",
                                   "The preset could not be deleted.\n" + failure);
}

// The processor replaces the state and posts command 3, on which every control is refreshed.
void applyPresetDocument (BrivonAmpPluginAudioProcessor& processor, const juce::XmlElement& document, int presetId)
{
    juce::MemoryBlock block;
    PresetUtil::copyXmlToBinary (document, block);
    processor.setPreset (block.getData(), (int) block.getSize(), presetId);
}
} // namespace

void BrivonAmpPluginAudioProcessorEditor::stepPreset (bool forward)
{
    // The list does not wrap: at either end the step does nothing. A preset that cannot be read (a damaged row, or
    // one whose amplifier has no model) is stepped over, so it never stands in the way of those beyond it.
    auto* presets = PresetsManager::instance();
    std::unique_ptr<juce::XmlElement> document;
    const int next =
        presets->nextPresetIndexWhere (processor.getCurrentState().currentPresetIndex, forward, [&] (int id) {
            document = PresetReading::readPreset (presets->getPresetContentByIndex (id));
            return document != nullptr;
        });
    if (next >= 1)
        applyPresetDocument (processor, *document, next);
}

void BrivonAmpPluginAudioProcessorEditor::applyPreset (int presetId)
{
    const auto document = PresetReading::readPreset (PresetsManager::instance()->getPresetContentByIndex (presetId));
    if (document == nullptr)
    {
        MessageBoxes::showMessage (juce::MessageBoxIconType::WarningIcon, "Error", "The preset cannot be read.");
        return;
    }
    applyPresetDocument (processor, *document, presetId);
}

void BrivonAmpPluginAudioProcessorEditor::openSaveAs() { PresetSavingWindow::open (*this, *this); }

void BrivonAmpPluginAudioProcessorEditor::askToOverwritePreset()
{
    // Without a row to overwrite, SAVE is SAVE AS.
    const int presetId = processor.getCurrentState().currentPresetIndex;
    if (presetId == 0 || ! PresetsManager::instance()->presetExists (presetId))
    {
        openSaveAs();
        return;
    }

    // The answer acts on the preset asked about, not on whatever is current by then.
    MessageBoxes::ask (juce::MessageBoxIconType::QuestionIcon, "Warning", "Are you sure to overwrite this preset?",
                       this, [this, presetId] (bool ok) { savePresetDialogBoxChosen (ok ? 1 : 0, this, presetId); });
}

void BrivonAmpPluginAudioProcessorEditor::askToDeletePreset()
{
    const int presetId = processor.getCurrentState().currentPresetIndex;
    if (presetId == 0)
    {
        MessageBoxes::showMessageBlocking (juce::MessageBoxIconType::InfoIcon, {}, "Please select a preset to delete.");
        return;
    }

    MessageBoxes::ask (juce::MessageBoxIconType::QuestionIcon, "Warning", "Are you sure to delete this preset?", this,
                       [this, presetId] (bool ok) { deletePresetDialogBoxChosen (ok ? 1 : 0, this, presetId); });
}

void BrivonAmpPluginAudioProcessorEditor::showPresetName (const juce::String& name)
{
    topToolBar->presetDropdown.setName (name);
    topToolBar->presetDropdown.repaint();
}
