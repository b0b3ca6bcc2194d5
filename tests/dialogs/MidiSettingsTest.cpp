// The MIDI settings dialog in an overlay over a stand-in editor, on a real processor: the document OK writes,
// Cancel, Remove, MIDI learn completed from another thread and withdrawn, the tabs, the table cells, the receive
// channel, and a settings file that cannot be written.

#include "DialogTestSupport.h"

#include "core/processor/BrivonAmpPluginAudioProcessor.h"
#include "core/settings/Constants.h"
#include "editor/EditorLayout.h"
#include "editor/MaskView.h"
#include "editor/dialogs/MidiSettingSlider.h"
#include "editor/dialogs/MidiSettingsComponent.h"
#include "editor/dialogs/PresetSelectComponent.h"

#include <string>
#include <thread>

namespace
{
// Indexes into the controller table. The ParamID in the stored document is one higher: VOLUME_ROW
// is 2 and is written as ParamID 3.
constexpr int PREVIOUS_ROW = 0;
constexpr int NEXT_ROW = 1;
constexpr int VOLUME_ROW = 2;

// The space at the end belongs to the text: documents are compared character by character, and
// expectStored cuts directly behind it.
const juce::String DECLARATION = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";

// Program rows 0 to 127, each with preset 0 unless `presets` says otherwise.
std::string programRows (const std::map<int, int>& presets = {})
{
    std::string rows = "<ProgramChangeSettings>";
    for (int number = 0; number < 128; ++number)
    {
        // Rows that are not in the map are written with 0, so programRows ({ { 3, 2 } }) gives
        // Preset="2" for number 3 and Preset="0" for the other 127.
        const auto found = presets.find (number);
        rows += "<PC Number=\"" + std::to_string (number) + "\" Preset=\""
                + std::to_string (found != presets.end() ? found->second : 0) + "\"/>";
    }
    return rows + "</ProgramChangeSettings>";
}

// Saves the text and then loads it, so the tables in memory and the stored document agree before a
// dialog is opened. The text reaches the tables only through that last load.
void storeSettingsDocument (const juce::String& text)
{
    auto properties = AppConfig::getApplicationProperties();
    properties->getUserSettings()->setValue (CONFIG_MIDI, text);
    ASSERT_TRUE (properties->saveIfNeeded());
    MIDIConfig::loadSavedConfig();
}

// The settings file keeps a value that is an XML document as an element of its own, so it reads back without
// the declaration.
void expectStored (const juce::String& document)
{
    // The cut keeps only what follows the declaration. A document without the declaration would
    // give an empty string here, so pass the full text, as createSettingsDocument returns it.
    EXPECT_EQ (DialogTest::storedValue (CONFIG_MIDI), document.fromFirstOccurrenceOf (DECLARATION, false, false));
}

// The rows belong to MIDIConfig's tables, which the dialog and the MIDI handler share. They are
// looked up on each call, so a test that clears and reloads the tables does not keep a reference
// from before.
ControlChangeSettingItem& controlRow (int index) { return *MIDIConfig::controlChangeConfigs[index]; }
ProgramChangeSettingItem& programRow (int index) { return *MIDIConfig::programChangeConfigs[index]; }

// Puts a real dialog into a mask over a plain component in place of the editor. The dialog edits
// MIDIConfig's tables directly, so a test prepares rows before open() and reads the results from
// the same rows afterwards.
class MidiSettingsDialog : public DialogTest
{
protected:
    void SetUp() override
    {
        // Has to come first: it starts JUCE, which the processor and the components need, and
        // removes the settings file, so that the load on the next line finds no mappings from an
        // earlier test.
        DialogTest::SetUp();
        MIDIConfig::loadSavedConfig();
        processor = std::make_unique<BrivonAmpPluginAudioProcessor>();
        editor.setSize (EditorLayout::Frame::WIDTH, EditorLayout::Frame::HEIGHT);
        editor.addChildComponent (mask);
    }

    void TearDown() override
    {
        // The order matters. An open dialog refers to the processor and withdraws its learn
        // request from the processor's handler when destroyed, so it must go before the processor;
        // both must go before the base class shuts JUCE down.
        mask.setVisible (false);
        for (auto* child : mask.getChildren())
            delete child;
        processor.reset();
        DialogTest::TearDown();
    }

    MidiSettingsComponent& open()
    {
        // The mask takes ownership in show(), so only a watching pointer is kept in the fixture.
        // OK, Cancel or the mask's teardown can delete the dialog, and the pointer then turns null
        // instead of dangling.
        auto created = std::make_unique<MidiSettingsComponent> (*processor);
        dialog = created.get();
        mask.show (std::move (created));
        return *dialog;
    }

    // Checks the pointer first, since the dialog may already be deleted. A dialog that exists
    // under a hidden mask does not count as open.
    bool isOpen() const { return dialog != nullptr && mask.isVisible(); }

    juce::TableListBox& programTable() { return dialog->container->programChangeTable; }
    juce::TableListBox& controlTable() { return dialog->container->controlChangeTable; }

    // Columns are 2 for the controller number, 3 for the minimum and 4 for the maximum, the last
    // two in percent. It leaves the Control Change tab in front, so a test that goes on with the
    // program table must switch back itself.
    MidiSettingSlider& slider (int row, int column)
    {
        dialog->container->setCurrentTabIndex (1);
        auto* cell = dynamic_cast<MidiSettingSlider*> (controlTable().getCellComponent (column, row));
        // A failed EXPECT does not end the function, and the return below would then dereference
        // null; it is there to name the row and column in the output.
        EXPECT_NE (cell, nullptr) << "row " << row << ", column " << column;
        return *cell;
    }

    PresetSelectComponent& presetCell (int row)
    {
        // Only rows on screen have cell components, so without scrolling a row such as 127 would
        // give null. The list reuses components as it scrolls: fetch the cell again rather than
        // keeping it across calls for other rows.
        programTable().scrollToEnsureRowIsOnscreen (row);
        auto* cell = dynamic_cast<PresetSelectComponent*> (programTable().getCellComponent (2, row));
        EXPECT_NE (cell, nullptr) << "row " << row;
        return *cell;
    }

    // A controller message as a MIDI device delivers it: on the audio thread.
    void controllerFromAnotherThread (int number, int value)
    {
        std::thread audio ([this, number, value] {
            auto message = juce::MidiMessage::controllerEvent (1, number, value);
            processor->getMidiHandler().processMidiMessage (message);
        });
        // Joined before returning, so the handler has finished with the message by then. Anything
        // it posted to the message thread is still waiting, which is why callers run the message
        // loop afterwards.
        audio.join();
    }

    MIDIProcessor& handler() { return processor->getMidiHandler(); }

    std::unique_ptr<BrivonAmpPluginAudioProcessor> processor;
    juce::Component editor;
    MaskView mask;
    // A SafePointer, because tests look at it after the dialog has been closed or deleted.
    juce::Component::SafePointer<MidiSettingsComponent> dialog;
};
} // namespace

TEST_F (MidiSettingsDialog, OpensCentredOnTheProgramChangeTabWithItsControlsInPlace)
{
    auto& d = open();
    EXPECT_TRUE (mask.isVisible());
    EXPECT_EQ (mask.getBounds(), editor.getLocalBounds());
    // Written out as numbers, so that a change of the dialog's or the editor's size shows up here.
    // Equal margins give 385 + 430 + 385 = 1200 across and 82 + 456 + 82 = 620 down.
    EXPECT_EQ (d.getBounds(), juce::Rectangle<int> (385, 82, 430, 456));

    EXPECT_EQ (d.container->getBounds(), EditorLayout::MidiSettings::CONTAINER);
    EXPECT_EQ (d.okButton.getBounds(), EditorLayout::MidiSettings::OK_BUTTON);
    EXPECT_EQ (d.cancelButton.getBounds(), EditorLayout::MidiSettings::CANCEL_BUTTON);
    // The two buttons share one place, and the current tab decides which of them is visible.
    EXPECT_EQ (d.removeButton.getBounds(), d.learnButton.getBounds());
    EXPECT_EQ (d.receiveChannelBox.getBounds(), EditorLayout::MidiSettings::RECEIVE_CHANNEL_BOX);
    EXPECT_EQ (d.receiveChannelLabel.getBounds().getRight(), d.receiveChannelBox.getX());
    for (auto* child : d.getChildren())
        EXPECT_TRUE (d.getLocalBounds().contains (child->getBounds())) << child->getName();

    // The receive channel sits in the tab row, right of the two 110-pixel tabs.
    auto& tabs = d.container->getTabbedButtonBar();
    ASSERT_EQ (tabs.getNumTabs(), 2);
    EXPECT_EQ (tabs.getTabButton (0)->getButtonText(), "Program Change");
    EXPECT_EQ (tabs.getTabButton (1)->getButtonText(), "Control Change");
    EXPECT_EQ (tabs.getTabButton (0)->getWidth(), 110);
    // The tab button's position is relative to the container and the label's to the dialog, so the
    // container's x is added before they are compared.
    EXPECT_LT (d.container->getX() + tabs.getTabButton (1)->getRight(), d.receiveChannelLabel.getX());

    EXPECT_EQ (d.container->getCurrentTabIndex(), 0);
    EXPECT_TRUE (d.removeButton.isVisible());
    EXPECT_FALSE (d.learnButton.isVisible());
    EXPECT_FALSE (d.learnOverlay.isVisible());

    EXPECT_EQ (programTable().getNumRows(), 128);
    EXPECT_EQ (controlTable().getNumRows(), 3);
    EXPECT_EQ (programTable().getHeader().getColumnWidth (1), 50);
    // The preset column gives up the width of the vertical scroll bar and 4 pixels more. The
    // thickness is asked for, so the check holds whatever the look-and-feel makes it.
    EXPECT_EQ (programTable().getHeader().getColumnWidth (2),
               360 - programTable().getViewport()->getScrollBarThickness() - 4);
    // Column ids start at 1, because JUCE does not allow 0 as a column id, hence the column - 1
    // when indexing this array.
    const int controlWidths[] = { 130, 93, 93, 93 };
    for (int column = 1; column <= 4; ++column)
        EXPECT_EQ (controlTable().getHeader().getColumnWidth (column), controlWidths[column - 1]) << column;
}

TEST_F (MidiSettingsDialog, RemoveAndLearnTakeTurnsWithTheTabs)
{
    auto& d = open();
    // The dialog opens on tab 0, so starting with 1 makes each step a real change, and both
    // directions are covered.
    for (const int tab : { 1, 0, 1 })
    {
        d.container->setCurrentTabIndex (tab);
        EXPECT_EQ (d.learnButton.isVisible(), tab == 1) << tab;
        EXPECT_EQ (d.removeButton.isVisible(), tab == 0) << tab;
    }
}

TEST_F (MidiSettingsDialog, OkWithTheDefaultTablesWritesTheDefaultDocument)
{
    open();
    // What an untouched set of tables looks like: -1 stands for no controller, preset 0 for no
    // preset, and only ParamID 3, the volume, has a range, from 0 to 1.
    const juce::String expected = DECLARATION
                                  + "<MIDISettings><ControlChangeSettings>"
                                    "<CC ParamID=\"1\" Number=\"-1\" Min=\"0.00\" Max=\"0.00\"/>"
                                    "<CC ParamID=\"2\" Number=\"-1\" Min=\"0.00\" Max=\"0.00\"/>"
                                    "<CC ParamID=\"3\" Number=\"-1\" Min=\"0.00\" Max=\"1.00\"/>"
                                    "</ControlChangeSettings>"
                                  + programRows() + "</MIDISettings>";
    // Called without a dialog object: the document is built from the shared tables, not from what
    // the cells show.
    EXPECT_EQ (MidiSettingsComponent::createSettingsDocument(), expected);

    click (dialog->okButton);
    expectStored (expected);
    EXPECT_FALSE (isOpen());
    // Closing must also take the dialog out of the mask, not just hide it, or the next open()
    // would leave two in there.
    EXPECT_EQ (mask.getNumChildComponents(), 0);
    EXPECT_TRUE (boxes.boxes.empty());
}

TEST_F (MidiSettingsDialog, OkWritesEditedTablesWithTwoDecimalsAndTheyReadBack)
{
    // The choices below use preset id 5, so the template database must have it; without it the
    // later checks would fail for a misleading reason.
    ASSERT_GE (PresetsManager::instance()->getPresetItem (5).id, 5);
    open();

    // Through the cells, as the user edits them.
    slider (VOLUME_ROW, 3).setValue (25.0, juce::sendNotificationSync);
    // The cells work in percent and the tables in fractions: 80 here becomes 0.8 in the row and
    // "0.80" in the document.
    slider (VOLUME_ROW, 4).setValue (80.0, juce::sendNotificationSync);
    slider (NEXT_ROW, 2).setValue (64.0, juce::sendNotificationSync);
    // The slider helper left the Control Change tab in front, and Remove is only visible on the
    // program tab.
    dialog->container->setCurrentTabIndex (0);
    presetCell (0).applyChoice (5);
    presetCell (127).applyChoice (5);
    programTable().selectRow (3);
    // Remove stores -1 in row 3, and the document keeps that apart from the 0 of a row that was
    // never mapped.
    click (dialog->removeButton);

    // Stored values the cells cannot make: halves round away from zero, signs stay.
    controlRow (PREVIOUS_ROW).minValue = -0.125f;
    // Both values are exact in binary, so they are true halves at the third decimal: -0.125
    // becomes "-0.13" and 0.375 becomes "0.38".
    controlRow (PREVIOUS_ROW).maxValue = 0.375f;

    const juce::String expected = DECLARATION
                                  + "<MIDISettings><ControlChangeSettings>"
                                    "<CC ParamID=\"1\" Number=\"-1\" Min=\"-0.13\" Max=\"0.38\"/>"
                                    "<CC ParamID=\"2\" Number=\"64\" Min=\"0.00\" Max=\"0.00\"/>"
                                    "<CC ParamID=\"3\" Number=\"-1\" Min=\"0.25\" Max=\"0.80\"/>"
                                    "</ControlChangeSettings>"
                                  + programRows ({ { 0, 5 }, { 3, -1 }, { 127, 5 } }) + "</MIDISettings>";
    EXPECT_EQ (MidiSettingsComponent::createSettingsDocument(), expected);
    click (dialog->okButton);
    expectStored (expected);

    // What the MIDI tables read from it (a removed mapping reads as none).
    MIDIConfig::clearConfig();
    // The tables are cleared before loading, so the values checked below can only come from the
    // stored document and not from the edits above.
    MIDIConfig::loadSavedConfig();
    EXPECT_EQ (controlRow (NEXT_ROW).ccNumber.load(), 64);
    EXPECT_FLOAT_EQ (controlRow (VOLUME_ROW).minValue.load(), 0.25f);
    EXPECT_FLOAT_EQ (controlRow (VOLUME_ROW).maxValue.load(), 0.80f);
    // The "-0.13" written for this row does not come back: its minimum reads as 0.
    EXPECT_FLOAT_EQ (controlRow (PREVIOUS_ROW).minValue.load(), 0.0f);
    EXPECT_EQ (programRow (0).presetId.load(), 5);
    EXPECT_EQ (programRow (127).presetId.load(), 5);
    // Written as -1 but read back as 0. Both mean no preset, and a cell shows an empty name for
    // either.
    EXPECT_EQ (programRow (3).presetId.load(), 0);
}

TEST_F (MidiSettingsDialog, CancelRevertsEveryEditToTheStoredDocumentLearnedNumbersIncluded)
{
    // The values differ from the defaults, so going back to the stored document cannot be confused
    // with a reset. ParamIDs 1 and 2 are left out on purpose of the check further down: a row
    // missing from the document must end at -1.
    storeSettingsDocument (DECLARATION
                           + "<MIDISettings><ControlChangeSettings>"
                             "<CC ParamID=\"3\" Number=\"7\" Min=\"0.10\" Max=\"0.90\"/>"
                             "</ControlChangeSettings>"
                           + programRows ({ { 3, 2 } }) + "</MIDISettings>");
    // The receive channel lives in the processor's state and is not part of the document, so
    // reloading the document alone would not restore it. It is set before open() because the
    // dialog shows it from then on.
    processor->getCurrentState().midiReceivingChannel = 4;
    open();

    slider (PREVIOUS_ROW, 2).setValue (20.0, juce::sendNotificationSync);
    slider (VOLUME_ROW, 4).setValue (50.0, juce::sendNotificationSync);
    controlTable().selectRow (VOLUME_ROW);
    click (dialog->learnButton);
    controllerFromAnotherThread (11, 100);
    // The audio thread's message reaches the dialog through the message loop, so the overlay does
    // not close within the call above and has to be waited for.
    ASSERT_TRUE (deliverUntil ([&] { return ! dialog->learnOverlay.isVisible(); }));
    // Makes sure that the learned number did replace the 7; otherwise finding 7 after Cancel would
    // prove nothing.
    ASSERT_EQ (controlRow (VOLUME_ROW).ccNumber.load(), 11);
    dialog->container->setCurrentTabIndex (0);
    presetCell (3).applyChoice (4);
    dialog->receiveChannelBox.setSelectedId (9);

    click (dialog->cancelButton);
    EXPECT_FALSE (isOpen());
    // The 20 set above is gone although the document has no entry for this row, so Cancel has to
    // empty such rows too.
    EXPECT_EQ (controlRow (PREVIOUS_ROW).ccNumber.load(), -1);
    EXPECT_EQ (controlRow (VOLUME_ROW).ccNumber.load(), 7);
    EXPECT_FLOAT_EQ (controlRow (VOLUME_ROW).minValue.load(), 0.10f);
    EXPECT_FLOAT_EQ (controlRow (VOLUME_ROW).maxValue.load(), 0.90f);
    EXPECT_EQ (programRow (3).presetId.load(), 2);
    EXPECT_EQ (processor->getCurrentState().midiReceivingChannel, 4);
}

TEST_F (MidiSettingsDialog, RemoveEmptiesTheSelectedRowOnly)
{
    // Set before open(), so the cells are created with these presets. Row 6 is the neighbour that
    // must stay as it is.
    programRow (5).presetId = 1;
    programRow (6).presetId = 2;
    open();
    ASSERT_EQ (presetCell (5).getName(), PresetsManager::instance()->getPresetItem (1).name);

    // Nothing selected: nothing removed.
    click (dialog->removeButton);
    EXPECT_EQ (programRow (5).presetId.load(), 1);

    programTable().selectRow (5);
    click (dialog->removeButton);
    EXPECT_EQ (programRow (5).presetId.load(), -1);
    EXPECT_EQ (programRow (6).presetId.load(), 2);
    // The cell's name empties together with the table entry, without the test refreshing the
    // table.
    EXPECT_EQ (presetCell (5).getName(), "");
    // The selection stays after Remove, unlike after a learn request, which clears it.
    EXPECT_TRUE (programTable().isRowSelected (5));
}

TEST_F (MidiSettingsDialog, LearnTakesTheNextControllerFromTheAudioThread)
{
    open();
    // Learn needs exactly one row.
    dialog->container->setCurrentTabIndex (1);
    // No row is selected yet, so there is no parameter to learn for: neither the overlay nor the
    // handler may start.
    click (dialog->learnButton);
    EXPECT_FALSE (dialog->learnOverlay.isVisible());
    EXPECT_FALSE (handler().learning.load());

    controlTable().selectRow (NEXT_ROW);
    click (dialog->learnButton);
    EXPECT_TRUE (dialog->learnOverlay.isVisible());
    EXPECT_EQ (dialog->learnOverlay.getBounds(), dialog->getLocalBounds());
    // The overlay covers the dialog, so a click at the place of OK lands on the overlay. The
    // tables cannot be stored or closed while a request is waiting.
    EXPECT_EQ (dialog->getComponentAt (dialog->okButton.getBounds().getCentre()), &dialog->learnOverlay);
    // The overlay's small Cancel, centred under the waiting text in the 200 x 60 box at (115, 198).
    EXPECT_EQ (dialog->learnOverlay.cancelButton.getBounds(), juce::Rectangle<int> (193, 238, 44, 12));
    EXPECT_TRUE (handler().learning.load());
    // The handler is given the ParamID and not the row: NEXT_ROW is 1, so the id is 2.
    EXPECT_EQ (handler().learnParamId.load(), 2);
    // The handler holds a plain pointer to the dialog, so each way out of learning, destruction
    // included, has to clear it.
    EXPECT_EQ (handler().learnListener.load(), dialog.getComponent());

    // A program change is swallowed while the request waits; the controller completes it.
    std::thread ([this] {
        auto message = juce::MidiMessage::programChange (1, 3);
        processor->getMidiHandler().processMidiMessage (message);
    }).join();
    // The request must outlast the program change, since it can only be completed by a controller
    // message.
    EXPECT_TRUE (handler().learning.load());
    controllerFromAnotherThread (64, 127);

    ASSERT_TRUE (deliverUntil ([&] { return ! dialog->learnOverlay.isVisible(); }));
    EXPECT_FALSE (handler().learning.load());
    EXPECT_EQ (controlRow (NEXT_ROW).ccNumber.load(), 64);
    // The selection is cleared when learning ends, so another request needs a row to be chosen
    // again.
    EXPECT_EQ (controlTable().getNumSelectedRows(), 0);
    // Checks the cell as well as the table, since a learned number arrives without the user
    // touching the slider.
    EXPECT_EQ (slider (NEXT_ROW, 2).getTextFromValue (slider (NEXT_ROW, 2).getValue()), "64");

    click (dialog->okButton);
    EXPECT_TRUE (storedValue (CONFIG_MIDI).contains ("<CC ParamID=\"2\" Number=\"64\""));
}

TEST_F (MidiSettingsDialog, LearnWithdrawnByCancelLeavesTheNextControllerToItsMapping)
{
    // A mapping that already works, to show after the withdrawal that controller 7 does its normal
    // job again and is not caught by the request for another row.
    controlRow (VOLUME_ROW).ccNumber = 7;
    open();
    dialog->container->setCurrentTabIndex (1);
    controlTable().selectRow (PREVIOUS_ROW);
    click (dialog->learnButton);
    ASSERT_TRUE (handler().learning.load());

    click (dialog->learnOverlay.cancelButton);
    EXPECT_FALSE (handler().learning.load());
    // Both the flag and the listener must be reset; a listener left behind would outlive the
    // dialog.
    EXPECT_EQ (handler().learnListener.load(), nullptr);
    EXPECT_FALSE (dialog->learnOverlay.isVisible());
    EXPECT_EQ (controlTable().getNumSelectedRows(), 0);

    // The volume controller turns the volume up, and nothing is learned.
    processor->getCurrentState().outputGain = 0.0f;
    controllerFromAnotherThread (7, 127);
    // Delivers whatever the handler posted before the state is read, so that a wrongly learned
    // number would have arrived by now as well.
    deliverMessages();
    EXPECT_EQ (controlRow (PREVIOUS_ROW).ccNumber.load(), -1);
    EXPECT_EQ (controlRow (VOLUME_ROW).ccNumber.load(), 7);
    EXPECT_FLOAT_EQ (processor->getCurrentState().outputGain, 15.0f);
    EXPECT_TRUE (isOpen());
}

TEST_F (MidiSettingsDialog, LearnWithdrawnWhenTheDialogIsDestroyed)
{
    open();
    dialog->container->setCurrentTabIndex (1);
    controlTable().selectRow (VOLUME_ROW);
    click (dialog->learnButton);
    // The request has to be waiting at this point, or deleting the dialog would not test the
    // withdrawal.
    ASSERT_TRUE (handler().learning.load());

    // The editor closes with the dialog open: the overlay deletes it.
    for (auto* child : mask.getChildren())
        delete child;
    // The SafePointer turns null by itself, which shows that the dialog was really deleted. From
    // here on the handler must not refer to it any more.
    EXPECT_EQ (dialog, nullptr);
    EXPECT_FALSE (handler().learning.load());
    EXPECT_EQ (handler().learnListener.load(), nullptr);

    // A controller that comes after the dialog has gone: it must reach no listener and leave the
    // volume row at -1.
    controllerFromAnotherThread (30, 64);
    deliverMessages();
    EXPECT_EQ (controlRow (VOLUME_ROW).ccNumber.load(), -1);
}

TEST_F (MidiSettingsDialog, ProgramCellsShowMappedPresetsAndTakeAChoiceFromTheMenu)
{
    auto* presets = PresetsManager::instance();
    // Three ways to have nothing to show: 0 for never mapped, -1 for removed and an id without a
    // preset. Row 3 has a real preset for contrast.
    programRow (0).presetId = 0;
    programRow (1).presetId = -1;
    programRow (2).presetId = 9999; // no such row
    programRow (3).presetId = 2;
    open();

    for (const int row : { 0, 1, 2 })
        EXPECT_EQ (presetCell (row).getName(), "") << row;
    EXPECT_EQ (presetCell (3).getName(), presets->getPresetItem (2).name);

    // The menu: one submenu per catalog, in order, each with its presets by id.
    const auto catalogs = presets->getCatalogs();
    // The menu is built without being shown, so its contents can be compared here without a user
    // to pick from it.
    const auto menu = PresetSelectComponent::makePresetMenu();
    juce::PopupMenu::MenuItemIterator items (menu);
    int index = 0;
    while (items.next())
    {
        const auto& item = items.getItem();
        // Stops before the catalog list is read past its end. Missing submenus are caught by the
        // count after the loop, and the inner loop works the same way with k.
        ASSERT_LT (index, catalogs.size());
        EXPECT_EQ (item.text, catalogs[index]);
        ASSERT_NE (item.subMenu, nullptr);
        const auto inCatalog = presets->getPresetsOfCatalog (catalogs[index]);
        juce::PopupMenu::MenuItemIterator entries (*item.subMenu);
        int k = 0;
        while (entries.next())
        {
            ASSERT_LT (k, inCatalog.size());
            // The item id is the preset's id itself, so the menu's result can go straight to
            // applyChoice. Preset ids must therefore not be 0, which JUCE menus keep for no
            // choice.
            EXPECT_EQ (entries.getItem().itemID, inCatalog[k].id);
            EXPECT_EQ (entries.getItem().text, inCatalog[k].name);
            EXPECT_FALSE (entries.getItem().isTicked);
            ++k;
        }
        EXPECT_EQ (k, inCatalog.size());
        ++index;
    }
    EXPECT_EQ (index, catalogs.size());

    // A press on the cell selects its row and is the button's own press too, so the same click opens the menu.
    auto& pressed = presetCell (3);
    const juce::Point<float> centre (10.0f, 10.0f);
    // A single left click made by hand and passed to mouseDown directly, since there is no real
    // mouse in the test.
    const juce::MouseEvent press (juce::Desktop::getInstance().getMainMouseSource(), centre,
                                  juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f,
                                  0.0f, &pressed, &pressed, juce::Time::getCurrentTime(), centre,
                                  juce::Time::getCurrentTime(), 1, false);
    pressed.mouseDown (press);
    EXPECT_TRUE (programTable().isRowSelected (3));
    // Shows that the button's own handling ran too; selecting the row alone would leave the button
    // up and the menu closed.
    EXPECT_TRUE (pressed.isDown());

    // A choice is live at once; a dismissed menu changes nothing.
    auto& cell = presetCell (0);
    cell.applyChoice (4);
    EXPECT_EQ (programRow (0).presetId.load(), 4);
    EXPECT_EQ (cell.getName(), presets->getPresetItem (4).name);
    // 0 is what a JUCE menu returns when it is dismissed. It must not be stored as a preset, so
    // the 4 from the choice before stays.
    cell.applyChoice (0);
    EXPECT_EQ (programRow (0).presetId.load(), 4);
    EXPECT_EQ (cell.getName(), presets->getPresetItem (4).name);
}

TEST_F (MidiSettingsDialog, ControlCellsFollowTheirRowsRules)
{
    open();
    // Fetches the cell anew for each reading and asks it for the text it would show, so the
    // wording is tested along with the value.
    auto text = [&] (int row, int column) {
        auto& cell = slider (row, column);
        return cell.getTextFromValue (cell.getValue());
    };

    // Controller numbers: -1 is "OFF"; one step up is controller 0; the range ends at -1 and 127.
    EXPECT_EQ (text (NEXT_ROW, 2), "OFF");
    // Moves from -1 to 0. Controller 0 is a valid number, so "OFF" must not be represented by 0.
    slider (NEXT_ROW, 2).setValue (slider (NEXT_ROW, 2).getValue() + 1.0, juce::sendNotificationSync);
    EXPECT_EQ (text (NEXT_ROW, 2), "0");
    EXPECT_EQ (controlRow (NEXT_ROW).ccNumber.load(), 0);
    // Values beyond the range stop at its ends: 500 becomes 127, and -5 below becomes -1, which is
    // "OFF".
    slider (NEXT_ROW, 2).setValue (500.0, juce::sendNotificationSync);
    EXPECT_EQ (controlRow (NEXT_ROW).ccNumber.load(), 127);
    slider (NEXT_ROW, 2).setValue (-5.0, juce::sendNotificationSync);
    EXPECT_EQ (controlRow (NEXT_ROW).ccNumber.load(), -1);

    // Rows without a range: empty, disabled range cells. The volume row: 0 % to 100 %.
    for (const int row : { PREVIOUS_ROW, NEXT_ROW })
        for (const int column : { 3, 4 })
        {
            // The first two parameters have no range, so their minimum and maximum must be neither
            // editable nor shown as a misleading 0%.
            EXPECT_FALSE (slider (row, column).isEnabled()) << row << "/" << column;
            EXPECT_EQ (text (row, column), "") << row << "/" << column;
        }
    EXPECT_TRUE (slider (VOLUME_ROW, 3).isEnabled());
    EXPECT_EQ (text (VOLUME_ROW, 3), "0%");
    EXPECT_EQ (text (VOLUME_ROW, 4), "100%");

    // The range never turns over: the bound that is passed follows, shown when the row is refreshed.
    slider (VOLUME_ROW, 3).setValue (30.0, juce::sendNotificationSync);
    // The minimum is at 0.3 when the maximum goes to 0.2, so the minimum is pulled down with it
    // and both end at 0.2.
    slider (VOLUME_ROW, 4).setValue (20.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (controlRow (VOLUME_ROW).minValue.load(), 0.2f);
    EXPECT_FLOAT_EQ (controlRow (VOLUME_ROW).maxValue.load(), 0.2f);
    // The minimum was changed through the other cell, so its own slider may still show 30%.
    // Refreshing the row brings in the 20% from the table.
    controlTable().updateContent();
    controlTable().repaintRow (VOLUME_ROW);
    controlTable().selectRow (VOLUME_ROW);
    EXPECT_EQ (text (VOLUME_ROW, 3), "20%");

    // The same rule in the other direction: a minimum of 0.9 passes the maximum of 0.2 and pushes
    // it up to 0.9.
    slider (VOLUME_ROW, 3).setValue (90.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (controlRow (VOLUME_ROW).maxValue.load(), 0.9f);
    // Beyond 100 percent the value is held at the end of the range, so 250 is stored as 1.0 and
    // not 2.5.
    slider (VOLUME_ROW, 3).setValue (250.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (controlRow (VOLUME_ROW).minValue.load(), 1.0f);
}

TEST_F (MidiSettingsDialog, ControllerNumbersCanBeReadOnSelectedAndOtherRows)
{
    // Both rows need a number, so that there are digits to find in each text box.
    controlRow (NEXT_ROW).ccNumber = 21;
    controlRow (VOLUME_ROW).ccNumber = 7;
    open();
    dialog->container->setCurrentTabIndex (1);

    // The pixel of a row's CC# text box that stands out most from the row's colour, as painted.
    auto textOf = [&] (int row, juce::Colour background) {
        auto& cell = slider (row, 2);
        juce::Label* box = nullptr;
        for (auto* child : cell.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                box = label;
        EXPECT_NE (box, nullptr);
        // The EXPECT above does not stop the lambda, which has to return a colour. Returning the
        // background means no contrast at all, so the caller's check fails instead of a null
        // pointer being used.
        if (box == nullptr)
            return background;
        // The whole table is painted, not just the cell, because the row's colour lies behind the
        // cell. The text box's area is converted to the table's coordinates to look in the right
        // place.
        return mostContrasting (paintComponent (controlTable()),
                                controlTable().getLocalArea (box, box->getLocalBounds()), background);
    };
    const juce::Colour selected (0xff90671f), plain (0xff16181c), restingText (0xff939393);

    // Each row takes its turn as the selected one, so both are checked in both states, and a text
    // colour left over from an earlier selection would be noticed.
    for (const int chosen : { NEXT_ROW, VOLUME_ROW })
    {
        controlTable().selectRow (chosen);
        for (const int row : { NEXT_ROW, VOLUME_ROW })
        {
            const auto background = row == chosen ? selected : plain;
            const auto text = textOf (row, background);
            EXPECT_GE (contrastOf (text, background), 4.5) << "row " << row << ", selected " << chosen;
            // Rows not selected keep the look's grey.
            if (row != chosen)
            {
                EXPECT_TRUE (colourNear (text, restingText.getARGB(), 8)) << "row " << row << ", selected " << chosen;
            }
        }
    }
}

TEST_F (MidiSettingsDialog, TheReceiveChannelIsShownAndOkStoresItWithOmniForNoChoice)
{
    // Stored 10 is shown as 10 and kept. Stored 0 or 42 matches no item, so nothing is selected
    // and OK stores -1, which is Omni. In the last case 5 is shown and Omni is picked. Omni has
    // the id -1 because a ComboBox uses 0 for no selection.
    const struct
    {
        int stored;
        int shownId; // 0: nothing selected
        int chosen;  // 0: left as shown
        int afterOk;
    } cases[] = {
        { -1, -1, 0, -1 }, { 10, 10, 0, 10 },  { 16, 16, 0, 16 }, { 0, 0, 0, -1 },
        { 42, 0, 0, -1 },  { -1, -1, 10, 10 }, { 5, 5, -1, -1 },
    };

    for (const auto& c : cases)
    {
        processor->getCurrentState().midiReceivingChannel = c.stored;
        // OK closed the dialog of the round before, so each case starts with a new one that reads
        // the stored channel.
        auto& d = open();
        // Omni and the 16 MIDI channels.
        ASSERT_EQ (d.receiveChannelBox.getNumItems(), 17);
        EXPECT_EQ (d.receiveChannelBox.getItemText (0), "Omni");
        EXPECT_EQ (d.receiveChannelBox.getSelectedId(), c.shownId) << "stored " << c.stored;
        if (c.chosen != 0)
            d.receiveChannelBox.setSelectedId (c.chosen);
        click (d.okButton);
        EXPECT_EQ (processor->getCurrentState().midiReceivingChannel, c.afterOk) << "stored " << c.stored;
        // The channel is a setting and not part of the sound, so storing it must not mark the
        // preset as edited.
        EXPECT_FALSE (processor->getCurrentState().presetEdited);
    }
}

TEST_F (MidiSettingsDialog, ASettingsFileThatCannotBeWrittenIsReportedAndTheDialogStays)
{
    // A folder where the file should be: no user, root included, can write it.
    ASSERT_TRUE (settingsFile().createDirectory());
    open();
    slider (VOLUME_ROW, 4).setValue (70.0, juce::sendNotificationSync);
    dialog->receiveChannelBox.setSelectedId (3);
    click (dialog->okButton);

    // Stops the test if no box came up, since the lines below read the first one.
    ASSERT_EQ (boxes.boxes.size(), 1u);
    EXPECT_EQ (boxes.boxes[0].icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (boxes.boxes[0].title, "Error");
    // The message has to name the file, so the user knows which path is blocked.
    EXPECT_TRUE (boxes.boxes[0].message.contains (settingsFile().getFullPathName())) << boxes.boxes[0].message;
    EXPECT_TRUE (isOpen());
    // A failed OK neither reverts nor loses the edits: the table keeps 0.7, and the dialog stays
    // open for another try.
    EXPECT_FLOAT_EQ (controlRow (VOLUME_ROW).maxValue.load(), 0.7f);
    // The channel chosen above, 3, must not reach the processor while the document could not be
    // stored, so the state still has -1.
    EXPECT_EQ (processor->getCurrentState().midiReceivingChannel, -1);

    // Once the way is clear, OK stores and closes.
    ASSERT_TRUE (settingsFile().deleteRecursively());
    // Nothing is entered again before this click, so the 0.70 and the channel 3 checked below are
    // the edits kept from the failed attempt.
    click (dialog->okButton);
    EXPECT_FALSE (isOpen());
    EXPECT_TRUE (storedValue (CONFIG_MIDI).contains ("<CC ParamID=\"3\" Number=\"-1\" Min=\"0.00\" Max=\"0.70\"/>"));
    EXPECT_EQ (processor->getCurrentState().midiReceivingChannel, 3);
}
