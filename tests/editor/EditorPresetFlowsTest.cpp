// SAVE, DELETE and SAVE AS from the tool bar of the processor's own editor, against the preset database of the
// sandboxed home: the questions, what their answers write and leave, failures told with the database's message,
// a program change between a question and its answer, and questions still open when the editor goes.

#include "EditorFixture.h"

#include "core/midi/MIDIConfig.h"
#include "core/presets/PresetConstants.h"
#include "core/presets/SqliteResultset.h"
#include "editor/dialogs/PresetSavingWindow.h"

namespace
{
struct Row
{
    bool found = false;
    juce::String name, content;
};

Row rowOf (int id)
{
    auto rows = PresetsManager::instance()->connection.executeQuery (
        "SELECT name, content FROM " + TABLE_PRESETS + " WHERE id = ?", { id });
    if (! rows->next())
        return {};
    return { true, rows->getText (0), rows->getText (1) };
}

int presetCount()
{
    auto rows = PresetsManager::instance()->connection.executeQuery ("SELECT count(*) FROM " + TABLE_PRESETS);
    return rows->next() ? rows->getInt (0) : -1;
}

// The first amplifier knob's value in a stored document; -1 when the document does not read.
float firstAmpKnobIn (const juce::String& content)
{
    const auto document = juce::XmlDocument::parse (content);
    return document != nullptr ? PluginState (*document).ampKnobValues[0] : -1.0f;
}

// Makes the database refuse a kind of statement with this message, as a full disk or a locked file would.
void refuse (const char* statement, const juce::String& message)
{
    ASSERT_EQ (PresetsManager::instance()->connection.executeCommands (
                   juce::String ("CREATE TRIGGER refuse BEFORE ") + statement + " ON " + TABLE_PRESETS
                   + " BEGIN SELECT RAISE(ABORT, '" + message + "'); END"),
               "");
}

const juce::String OVERWRITE_QUESTION = "Are you sure to overwrite this preset?";
const juce::String DELETE_QUESTION = "Are you sure to delete this preset?";

class EditorPresetFlowsTest : public PlayingEditorTest
{
protected:
    void SetUp() override
    {
        PlayingEditorTest::SetUp();
        ASSERT_EQ (state().currentPresetIndex, 1); // "Country Clean"
        originalContent = rowOf (1).content;
        ASSERT_TRUE (originalContent.isNotEmpty());
    }

    // A knob of the amplifier turned, as the user does it: the sound differs from the stored preset's.
    void editTheSound (float firstKnob = 0.9f)
    {
        processor->setAmpParam (0, firstKnob);
        deliverMessages();
        ASSERT_TRUE (state().presetEdited);
        ASSERT_EQ (shownPreset(), "Country Clean *");
    }

    juce::Button& saveButton() { return editor->topToolBar->saveButton; }
    juce::Button& deleteButton() { return editor->topToolBar->deleteButton; }

    PresetSavingWindow* saveAsWindow()
    {
        for (auto* child : editor->getChildren())
            if (auto* window = dynamic_cast<PresetSavingWindow*> (child))
                return window;
        return nullptr;
    }

    // Nothing shown lies in front of the window, so it takes every click meant for the editor.
    ::testing::AssertionResult coversTheEditor (PresetSavingWindow& window)
    {
        for (int i = editor->getIndexOfChildComponent (&window) + 1; i < editor->getNumChildComponents(); ++i)
            if (auto* child = editor->getChildComponent (i); child->isVisible())
                return ::testing::AssertionFailure()
                       << "in front of it: " << child->getName() << " at " << child->getBounds().toString();
        return ::testing::AssertionSuccess();
    }

    BoxRecorder boxes;
    juce::String originalContent;
};
} // namespace

//==============================================================================
TEST_F (EditorPresetFlowsTest, SaveAsksAndOnlyOkOverwritesTheCurrentPreset)
{
    editTheSound();

    boxes.answer = false;
    click (saveButton());
    ASSERT_EQ (boxes.boxes.size(), 1u);
    const auto& question = boxes.boxes[0];
    EXPECT_EQ (question.icon, juce::MessageBoxIconType::QuestionIcon);
    EXPECT_EQ (question.title, "Warning");
    EXPECT_EQ (question.message, OVERWRITE_QUESTION);
    EXPECT_TRUE (question.okCancel);
    EXPECT_FALSE (question.blocking) << "the click returns at once; the answer comes later";
    EXPECT_EQ (rowOf (1).content, originalContent);
    EXPECT_TRUE (state().presetEdited);
    EXPECT_EQ (shownPreset(), "Country Clean *");
    EXPECT_EQ (saveAsWindow(), nullptr);

    boxes.answer = true;
    click (saveButton());
    ASSERT_EQ (boxes.boxes.size(), 2u);
    const auto stored = rowOf (1);
    EXPECT_EQ (stored.name, "Country Clean");
    EXPECT_FLOAT_EQ (firstAmpKnobIn (stored.content), 0.9f);
    EXPECT_FALSE (state().presetEdited);
    EXPECT_EQ (shownPreset(), "Country Clean");
    EXPECT_EQ (state().currentPresetIndex, 1);

    // Recalled, the preset sounds as saved.
    editor->dropdownItemSelected (&editor->topToolBar->presetDropdown, 2);
    editor->dropdownItemSelected (&editor->topToolBar->presetDropdown, 1);
    deliverMessages();
    EXPECT_FLOAT_EQ (state().ampKnobValues[0], 0.9f);
}

TEST_F (EditorPresetFlowsTest, SaveWritesNothingWhenTheRowWentOrAnotherPresetCameMeanwhile)
{
    MIDIConfig::ensureLoaded();
    MIDIConfig::programChangeConfigs[5]->presetId = 2;
    const auto secondContent = rowOf (2).content;
    boxes.holdQuestions = true;

    // The row deleted while the question is open: nothing written, nothing changed.
    editTheSound();
    click (saveButton());
    ASSERT_EQ (boxes.held.size(), 1u);
    ASSERT_EQ (
        PresetsManager::instance()->connection.executeCommands ("DELETE FROM " + TABLE_PRESETS + " WHERE id = 1"), "");
    const int count = presetCount();
    boxes.answerHeld (true);
    EXPECT_FALSE (rowOf (1).found);
    EXPECT_EQ (presetCount(), count);
    EXPECT_TRUE (state().presetEdited);
    EXPECT_EQ (shownPreset(), "Country Clean *");
    EXPECT_TRUE (boxes.boxes.size() == 1u) << "no box tells of a write that was never due";

    // A program change while the question about preset 3 is open: the sound asked about is gone, neither preset 3
    // nor the one now current is written, and the user is told so rather than left to think it was saved.
    editor->dropdownItemSelected (&editor->topToolBar->presetDropdown, 3);
    deliverMessages();
    processor->setAmpParam (0, 0.7f);
    const auto thirdContent = rowOf (3).content;
    click (saveButton());
    ASSERT_EQ (boxes.held.size(), 1u);
    sendProgramChange (5);
    deliverMessages();
    ASSERT_EQ (state().currentPresetIndex, 2);
    processor->setAmpParam (0, 0.3f); // edits of the new sound are not saved by the old question either
    deliverMessages();
    boxes.answerHeld (true);
    EXPECT_EQ (rowOf (3).content, thirdContent);
    EXPECT_EQ (rowOf (2).content, secondContent);
    EXPECT_TRUE (state().presetEdited);
    EXPECT_EQ (shownPreset(), "Blackface Clean *");
    ASSERT_EQ (boxes.boxes.size(), 3u);
    const auto& told = boxes.boxes[2];
    EXPECT_EQ (told.icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (told.title, "Warning");
    EXPECT_EQ (told.message, "The preset was changed by MIDI before you answered. Nothing was saved.");
    EXPECT_FALSE (told.okCancel);
}

TEST_F (EditorPresetFlowsTest, AFailedSaveIsToldAndTheSoundStaysMarkedUnsaved)
{
    editTheSound();
    refuse ("UPDATE", "database or disk is full");
    click (saveButton());

    ASSERT_EQ (boxes.boxes.size(), 2u);
    const auto& told = boxes.boxes[1];
    EXPECT_EQ (told.icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (told.title, "Error");
    EXPECT_TRUE (told.message.contains ("database or disk is full")) << told.message;
    EXPECT_FALSE (told.okCancel);
    EXPECT_EQ (rowOf (1).content, originalContent);
    EXPECT_TRUE (state().presetEdited);
    EXPECT_EQ (shownPreset(), "Country Clean *");
}

TEST_F (EditorPresetFlowsTest, DeleteAsksAboutTheCurrentPresetAndRemovesOnlyItsRow)
{
    editTheSound();
    const int count = presetCount();

    boxes.answer = false;
    click (deleteButton());
    ASSERT_EQ (boxes.boxes.size(), 1u);
    EXPECT_EQ (boxes.boxes[0].icon, juce::MessageBoxIconType::QuestionIcon);
    EXPECT_EQ (boxes.boxes[0].title, "Warning");
    EXPECT_EQ (boxes.boxes[0].message, DELETE_QUESTION);
    EXPECT_TRUE (boxes.boxes[0].okCancel);
    EXPECT_FALSE (boxes.boxes[0].blocking);
    EXPECT_TRUE (rowOf (1).found);

    boxes.answer = true;
    click (deleteButton());
    EXPECT_FALSE (rowOf (1).found);
    EXPECT_EQ (presetCount(), count - 1);
    EXPECT_TRUE (rowOf (2).found);
    // The sound stays as it is, still to be saved: its id, its mark and its name.
    EXPECT_EQ (state().currentPresetIndex, 1);
    EXPECT_TRUE (state().presetEdited);
    EXPECT_EQ (shownPreset(), "Country Clean *");

    // Asked again, and answered OK, deletes nothing more.
    click (deleteButton());
    ASSERT_EQ (boxes.boxes.size(), 3u);
    EXPECT_EQ (boxes.boxes[2].message, DELETE_QUESTION);
    EXPECT_EQ (presetCount(), count - 1);

    // SAVE now has no row to overwrite: it asks nothing and opens Save As.
    click (saveButton());
    EXPECT_EQ (boxes.boxes.size(), 3u);
    EXPECT_NE (saveAsWindow(), nullptr);
}

TEST_F (EditorPresetFlowsTest, DeleteWithoutAPresetSaysSoAndDeletesNothing)
{
    state().currentPresetIndex = 0;
    const int count = presetCount();
    click (deleteButton());

    ASSERT_EQ (boxes.boxes.size(), 1u);
    EXPECT_EQ (boxes.boxes[0].icon, juce::MessageBoxIconType::InfoIcon);
    EXPECT_EQ (boxes.boxes[0].title, "");
    EXPECT_EQ (boxes.boxes[0].message, "Please select a preset to delete.");
    EXPECT_FALSE (boxes.boxes[0].okCancel);
    EXPECT_TRUE (boxes.boxes[0].blocking);
    EXPECT_EQ (presetCount(), count);
}

TEST_F (EditorPresetFlowsTest, DeleteRemovesThePresetAskedAboutEvenAfterAProgramChange)
{
    MIDIConfig::ensureLoaded();
    MIDIConfig::programChangeConfigs[5]->presetId = 2;
    boxes.holdQuestions = true;

    click (deleteButton());
    ASSERT_EQ (boxes.held.size(), 1u);
    sendProgramChange (5);
    deliverMessages();
    ASSERT_EQ (state().currentPresetIndex, 2);

    boxes.answerHeld (true);
    EXPECT_FALSE (rowOf (1).found);
    EXPECT_TRUE (rowOf (2).found);
    EXPECT_EQ (shownPreset(), "Blackface Clean");
}

TEST_F (EditorPresetFlowsTest, AFailedDeleteIsToldAndTheRowStays)
{
    refuse ("DELETE", "attempt to write a readonly database");
    click (deleteButton());

    ASSERT_EQ (boxes.boxes.size(), 2u);
    EXPECT_EQ (boxes.boxes[1].title, "Error");
    EXPECT_EQ (boxes.boxes[1].icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_TRUE (boxes.boxes[1].message.contains ("attempt to write a readonly database")) << boxes.boxes[1].message;
    EXPECT_TRUE (rowOf (1).found);
}

TEST_F (EditorPresetFlowsTest, QuestionsAnsweredAfterTheEditorWentDoNothing)
{
    editTheSound();
    boxes.holdQuestions = true;
    click (saveButton());
    click (deleteButton());
    ASSERT_EQ (boxes.held.size(), 2u);
    const int count = presetCount();

    editor.reset();
    boxes.answerHeld (true);
    EXPECT_EQ (rowOf (1).content, originalContent);
    EXPECT_EQ (presetCount(), count);
    EXPECT_TRUE (state().presetEdited);
}

TEST_F (EditorPresetFlowsTest, SaveAsMakesTheNewRowCurrentSoTheNextSaveOverwritesIt)
{
    editTheSound (0.25f);
    click (editor->topToolBar->saveAsButton);
    auto* window = saveAsWindow();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getBounds(), editor->getLocalBounds());
    EXPECT_TRUE (coversTheEditor (*window));

    window->dialogBox.nameEditor.setText ("Gig Crunch");
    window->dialogBox.categoryBox.setText ("Friday Set", juce::dontSendNotification);
    click (window->dialogBox.okButton);
    EXPECT_EQ (saveAsWindow(), nullptr);

    auto rows = PresetsManager::instance()->connection.executeQuery ("SELECT id, catalog, content FROM " + TABLE_PRESETS
                                                                     + " WHERE name = 'Gig Crunch'");
    ASSERT_TRUE (rows->next());
    const int newId = rows->getInt (0);
    EXPECT_EQ (rows->getText (1), "Friday Set");
    EXPECT_FLOAT_EQ (firstAmpKnobIn (rows->getText (2)), 0.25f);
    EXPECT_EQ (state().currentPresetIndex, newId);
    EXPECT_FALSE (state().presetEdited);
    EXPECT_EQ (shownPreset(), "Gig Crunch");
    EXPECT_EQ (rowOf (1).content, originalContent) << "the preset it came from is untouched";

    // Edited again and saved: into the new row, the old preset still untouched.
    processor->setAmpParam (0, 0.5f);
    deliverMessages();
    EXPECT_EQ (shownPreset(), "Gig Crunch *");
    click (saveButton());
    EXPECT_FLOAT_EQ (firstAmpKnobIn (rowOf (newId).content), 0.5f);
    EXPECT_EQ (rowOf (1).content, originalContent);
    EXPECT_EQ (shownPreset(), "Gig Crunch");
}

TEST_F (EditorPresetFlowsTest, AnOpenSaveAsWindowStaysInFrontOfNewPanelsAndGoesWithTheEditor)
{
    click (editor->topToolBar->saveAsButton);
    juce::Component::SafePointer<PresetSavingWindow> window (saveAsWindow());
    ASSERT_NE (window, nullptr);

    // A program change while the window is open builds the new preset's panels behind it.
    MIDIConfig::ensureLoaded();
    MIDIConfig::programChangeConfigs[5]->presetId = 2;
    sendProgramChange (5);
    deliverMessages();
    ASSERT_EQ (editor->ampUnit->dropdown.getName(), "Blackface Test");
    ASSERT_NE (window, nullptr);
    EXPECT_TRUE (coversTheEditor (*window));

    editor.reset();
    EXPECT_EQ (window, nullptr);
}
