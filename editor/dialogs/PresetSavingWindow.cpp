#include "editor/dialogs/PresetSavingWindow.h"

#include "core/presets/PresetStatements.h"
#include "core/presets/PresetsManager.h"
#include "editor/ComponentIds.h"
#include "editor/EditorLayout.h"
#include "editor/MaskView.h"
#include "editor/dialogs/MessageBoxes.h"
#include "editor/dialogs/PresetActions.h"

namespace Layout = EditorLayout::SaveAs;

namespace
{
constexpr int MAX_NAME_LENGTH = 128;
}

PresetSavingWindow::PresetSavingWindow (Host& h) : host (h)
{
    auto& box = dialogBox;

    box.titleLabel.setText ("Save As", juce::dontSendNotification);
    box.titleLabel.setJustificationType (juce::Justification::centred);
    box.nameLabel.setJustificationType (juce::Justification::centred);
    box.nameLabel.setText ("Preset Name", juce::dontSendNotification);
    box.categoryLabel.setJustificationType (juce::Justification::centred);
    box.categoryLabel.setText ("Category", juce::dontSendNotification);

    box.nameEditor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff0e0e0f));
    box.nameEditor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00000000));
    box.nameEditor.setInputRestrictions (MAX_NAME_LENGTH, FILENAME_ALLOWED_CHARS);
    box.nameEditor.setFont (box.nameLabel.getFont());
    box.nameEditor.setJustification (juce::Justification::centredLeft);
    box.nameEditor.setTextToShowWhenEmpty ("Please enter a preset name", juce::Colour (0xff333334));

    box.categoryBox.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff0e0e0f));
    box.categoryBox.setColour (juce::ComboBox::outlineColourId, juce::Colour (0x00000000));
    // The look-and-feel makes the box's text field by its name: give it the name, then have the field made anew.
    box.categoryBox.setName (COMBOBOX_NAME_SAVE_PRESET);
    box.categoryBox.sendLookAndFeelChange();
    box.categoryBox.setEditableText (true);

    box.cancelButton.setButtonText ("Cancel");
    box.cancelButton.setComponentID (ID_BTN_PRESET_SAVE_AS_CANCEL);
    box.cancelButton.setWantsKeyboardFocus (false); // OK is the one button Return may press
    box.okButton.setButtonText ("OK");
    box.okButton.setColour (juce::TextButton::textColourOffId, juce::Colours::dimgrey);
    box.okButton.setComponentID (ID_BTN_PRESET_SAVE_AS_OK);

    for (auto* child : std::initializer_list<juce::Component*> { &box.nameLabel, &box.nameEditor, &box.categoryLabel,
                                                                 &box.categoryBox, &box.titleLabel, &box.okButton,
                                                                 &box.cancelButton })
        box.addAndMakeVisible (child);

    // No item is selected: the box starts empty.
    box.categoryBox.addItemList (PresetsManager::instance()->getCatalogs(), 1);

    addAndMakeVisible (dialogBox);
    box.okButton.addListener (this);
    box.cancelButton.addListener (this);
}

PresetSavingWindow::~PresetSavingWindow() { watch (nullptr); }

PresetSavingWindow* PresetSavingWindow::open (juce::Component& editor, Host& host)
{
    auto* window = new PresetSavingWindow (host);
    window->setBounds (editor.getLocalBounds());
    // On top, so that a panel the editor builds while the window is open (a preset recalled by MIDI) comes
    // behind it rather than over the dialog box.
    window->setAlwaysOnTop (true);
    editor.addAndMakeVisible (window);
    window->toFront (false);
    if (window->isShowing())
        window->dialogBox.nameEditor.grabKeyboardFocus();
    return window;
}

void PresetSavingWindow::paint (juce::Graphics& g) { g.fillAll (juce::Colour (MaskView::FILL_ARGB)); }

void PresetSavingWindow::resized()
{
    dialogBox.setBounds ((getWidth() - Layout::BOX_WIDTH) / 2, (getHeight() - Layout::BOX_HEIGHT) / 2,
                         Layout::BOX_WIDTH, Layout::BOX_HEIGHT);
}

void PresetSavingWindow::buttonClicked (juce::Button* button)
{
    if (button == &dialogBox.okButton)
        saveAndClose();
    else if (button == &dialogBox.cancelButton)
        close();
}

void PresetSavingWindow::saveAndClose()
{
    // Spaces at either end would only make rows and categories that look empty or alike in the menus.
    const auto name = dialogBox.nameEditor.getText().trim();
    const auto category = dialogBox.categoryBox.getText().trim();
    juce::Component::SafePointer<PresetSavingWindow> alive (this);

    if (name.isEmpty() || category.isEmpty())
    {
        MessageBoxes::showMessageBlocking (juce::MessageBoxIconType::InfoIcon, {},
                                           "Please enter a preset name and choose a category.");
        if (alive != nullptr)
            close();
        return;
    }

    auto* saved = &host.getCurrentState();
    int newId = 0;
    const auto failure = PresetStatements::insertPreset (*PresetsManager::instance(), name,
                                                         PresetActions::documentText (*saved), category, newId);
    if (failure.isNotEmpty())
    {
        // Nothing was stored: say so, and keep what the user typed for another try.
        MessageBoxes::showMessageBlocking (juce::MessageBoxIconType::WarningIcon, "Error",
                                           "The preset could not be saved.\n" + failure);
        return;
    }

    // The new row is the current preset from now on, so the next SAVE overwrites it and not the old one. A preset
    // that MIDI recalled during the insert is another sound: it keeps its own id, and its refresh shows its name.
    const auto edit = [this] (const std::function<void (PluginState&)>& write) { host.editState (write); };
    if (newId <= 0 || PresetActions::markStored (edit, saved, newId))
        host.showPresetName (name);
    close();
}

void PresetSavingWindow::close()
{
    // Deleted within the button's callback: nothing of the window is touched afterwards.
    if (auto* parent = getParentComponent())
        parent->removeChildComponent (this);
    delete this;
}

void PresetSavingWindow::parentHierarchyChanged() { watch (getParentComponent()); }

void PresetSavingWindow::componentBeingDeleted (juce::Component& component)
{
    // The editor goes: the window goes with it rather than being left behind detached.
    if (&component == watchedParent)
        delete this;
}

void PresetSavingWindow::watch (juce::Component* parent)
{
    if (parent == watchedParent)
        return;
    if (watchedParent != nullptr)
        watchedParent->removeComponentListener (this);
    watchedParent = parent;
    if (watchedParent != nullptr)
        watchedParent->addComponentListener (this);
}
