// The Save As window over a stand-in editor: what OK stores and what it leaves, the name field's restrictions,
// a failed statement reported with the window kept open, and the window's end with the editor.

#include "DialogTestSupport.h"

#include "editor/ComponentIds.h"
#include "editor/EditorLayout.h"
#include "editor/dialogs/PresetSavingWindow.h"
#include "editor/look/CatalogEditLabel.h"

namespace
{
class StandInEditor : public juce::Component, public PresetSavingWindow::Host
{
public:
    StandInEditor() { setSize (EditorLayout::Frame::WIDTH, EditorLayout::Frame::HEIGHT); }

    PluginState& getCurrentState() override { return state; }
    // Writes into `recalled` when set: the state a MIDI program change installed since the window read `state`.
    void editState (const std::function<void (PluginState&)>& write) override
    {
        write (recalled != nullptr ? *recalled : state);
    }
    void showPresetName (const juce::String& name) override { shownNames.add (name); }

    PluginState state;
    PluginState* recalled = nullptr;
    juce::StringArray shownNames;
};

struct StoredPreset
{
    int id = 0;
    juce::String content, catalog;
};

// The newest row of that name, or id 0.
StoredPreset presetNamed (const juce::String& name)
{
    auto rows = PresetsManager::instance()->connection.executeQuery (
        "SELECT id, content, catalog FROM " + TABLE_PRESETS + " WHERE name = ? ORDER BY id DESC", { name });
    if (! rows->next())
        return {};
    return { rows->getInt (0), rows->getText (1), rows->getText (2) };
}

// Whether a row's content is the state's preset form as the database keeps documents: the element alone on one
// line, no XML declaration, the root's start tag with its version first, and read back the document the state
// itself writes.
::testing::AssertionResult holdsThePresetOf (const juce::String& content, const PluginState& state)
{
    if (! content.startsWith ("<Preset Version=\"1\">"))
        return ::testing::AssertionFailure() << "does not start with the preset root: " << content.substring (0, 60);
    if (content.containsAnyOf ("\r\n"))
        return ::testing::AssertionFailure() << "more than one line";
    const auto document = juce::XmlDocument::parse (content);
    if (document == nullptr)
        return ::testing::AssertionFailure() << "no document: " << content;
    const auto expected = state.createXML (true);
    if (! document->isEquivalentTo (expected.get(), false))
        return ::testing::AssertionFailure() << content << "\nis not\n"
                                             << expected->toString (juce::XmlElement::TextFormat().singleLine());
    return ::testing::AssertionSuccess();
}

class SaveAsWindow : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        editor = std::make_unique<StandInEditor>();
        editor->state.currentPresetIndex = 3;
        editor->state.presetEdited = true;
        window = PresetSavingWindow::open (*editor, *editor);
    }

    void TearDown() override
    {
        editor.reset();
        DialogTest::TearDown();
    }

    bool windowIsOpen() const { return window != nullptr && window->getParentComponent() == editor.get(); }

    void enter (const juce::String& name, const juce::String& category)
    {
        window->dialogBox.nameEditor.setText (name);
        window->dialogBox.categoryBox.setText (category, juce::dontSendNotification);
    }

    std::unique_ptr<StandInEditor> editor;
    juce::Component::SafePointer<PresetSavingWindow> window;
};
} // namespace

TEST_F (SaveAsWindow, CoversTheEditorAndOffersTheCatalogsWithNoneChosen)
{
    ASSERT_TRUE (windowIsOpen());
    EXPECT_EQ (window->getBounds(), editor->getLocalBounds());
    EXPECT_EQ (editor->getIndexOfChildComponent (window), editor->getNumChildComponents() - 1);

    // The box in the middle of the editor, its parts where the layout puts them.
    auto& box = window->dialogBox;
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (440, 191, 320, 237));
    EXPECT_EQ (box.nameEditor.getBounds(), EditorLayout::SaveAs::NAME_EDITOR);
    EXPECT_EQ (box.categoryBox.getBounds(), EditorLayout::SaveAs::CATEGORY_BOX);
    EXPECT_EQ (box.okButton.getBounds(), EditorLayout::SaveAs::OK_BUTTON);
    EXPECT_EQ (box.cancelButton.getBounds(), EditorLayout::SaveAs::CANCEL_BUTTON);
    for (auto* child : box.getChildren())
        EXPECT_TRUE (box.getLocalBounds().contains (child->getBounds())) << child->getName();

    EXPECT_EQ (box.titleLabel.getText(), "Save As");
    EXPECT_EQ (box.okButton.getComponentID(), ID_BTN_PRESET_SAVE_AS_OK);
    EXPECT_EQ (box.cancelButton.getComponentID(), ID_BTN_PRESET_SAVE_AS_CANCEL);

    const auto catalogs = PresetsManager::instance()->getCatalogs();
    ASSERT_GT (catalogs.size(), 1);
    ASSERT_EQ (box.categoryBox.getNumItems(), catalogs.size());
    for (int i = 0; i < catalogs.size(); ++i)
    {
        EXPECT_EQ (box.categoryBox.getItemText (i), catalogs[i]);
        EXPECT_EQ (box.categoryBox.getItemId (i), i + 1);
    }
    EXPECT_EQ (box.categoryBox.getSelectedId(), 0);
    EXPECT_EQ (box.categoryBox.getText(), "");
}

TEST_F (SaveAsWindow, NameAndCategoryTakeOnlyPresetNameCharactersUpTo128)
{
    auto& box = window->dialogBox;
    box.nameEditor.insertTextAtCaret ("Bob's \"Lead\" <1>; é-_x");
    EXPECT_EQ (box.nameEditor.getText(), "Bobs Lead 1 -_x");

    box.nameEditor.setText ({});
    deliverMessages(); // the editor's own late echo of setText would undo what is typed next
    box.nameEditor.insertTextAtCaret (juce::String::repeatedString ("b", 200));
    EXPECT_EQ (box.nameEditor.getText(), juce::String::repeatedString ("b", 128));

    // The category box edits through the look-and-feel's restricted label.
    bool restricted = false;
    for (auto* child : box.categoryBox.getChildren())
        restricted = restricted || dynamic_cast<CatalogEditLabel*> (child) != nullptr;
    EXPECT_TRUE (restricted);
    EXPECT_TRUE (box.categoryBox.isTextEditable());

    // All 128 characters are stored.
    box.categoryBox.setText ("Mine", juce::dontSendNotification);
    click (box.okButton);
    EXPECT_GT (presetNamed (juce::String::repeatedString ("b", 128)).id, 0);
}

TEST_F (SaveAsWindow, AMissingNameOrCategoryIsToldAndNothingIsStored)
{
    const struct
    {
        const char* name;
        const char* category;
    } cases[] = { { "Lead", "" }, { "", "Mine" }, { "", "" }, { "    ", "Mine" }, { "Lead", "   " } };

    for (const auto& c : cases)
    {
        if (window == nullptr)
            window = PresetSavingWindow::open (*editor, *editor);
        boxes.boxes.clear();
        const int before = presetCount();
        enter (c.name, c.category);
        click (window->dialogBox.okButton);

        ASSERT_EQ (boxes.boxes.size(), 1u) << c.name << "/" << c.category;
        EXPECT_EQ (boxes.boxes[0].message, "Please enter a preset name and choose a category.");
        EXPECT_EQ (boxes.boxes[0].title, "");
        EXPECT_EQ (boxes.boxes[0].icon, juce::MessageBoxIconType::InfoIcon);
        EXPECT_TRUE (boxes.boxes[0].blocking);
        EXPECT_FALSE (boxes.boxes[0].okCancel);

        EXPECT_EQ (presetCount(), before);
        EXPECT_EQ (window, nullptr) << "the window closes after the message";
        EXPECT_EQ (editor->getNumChildComponents(), 0);
        EXPECT_EQ (editor->state.currentPresetIndex, 3);
        EXPECT_TRUE (editor->shownNames.isEmpty());
    }
}

TEST_F (SaveAsWindow, OkStoresTheSoundUnderANewCategoryAndMakesItTheCurrentPreset)
{
    editor->state.cabEffectID = -1;
    editor->state.irFileName = "Bob's \"Live\" Room.wav";
    const int before = presetCount();
    enter ("My Lead", "Gig 2024");
    click (window->dialogBox.okButton);

    EXPECT_TRUE (boxes.boxes.empty());
    EXPECT_EQ (window, nullptr);
    EXPECT_EQ (presetCount(), before + 1);

    const auto stored = presetNamed ("My Lead");
    ASSERT_GT (stored.id, 0);
    EXPECT_EQ (stored.catalog, "Gig 2024");
    EXPECT_TRUE (PresetsManager::instance()->getCatalogs().contains ("Gig 2024"));

    // The document as the database keeps it; quotes and apostrophes come back as they went in.
    EXPECT_TRUE (holdsThePresetOf (stored.content, editor->state));
    const auto document = juce::XmlDocument::parse (stored.content);
    ASSERT_NE (document, nullptr);
    EXPECT_EQ (PluginState (*document).irFileName, "Bob's \"Live\" Room.wav");

    // The tool bar shows the new name, and the next SAVE goes to the new row.
    EXPECT_EQ (editor->shownNames, juce::StringArray ("My Lead"));
    EXPECT_EQ (editor->state.currentPresetIndex, stored.id);
    EXPECT_FALSE (editor->state.presetEdited);
}

TEST_F (SaveAsWindow, APresetRecalledDuringTheInsertKeepsItsOwnIdAndName)
{
    PluginState recalled;
    recalled.currentPresetIndex = 2;
    editor->recalled = &recalled;
    editor->state.reverbMix = 0.125f;
    enter ("Mid Song", "Live");
    click (window->dialogBox.okButton);

    // The sound on screen at OK is stored; the recalled one is not taken for it.
    const auto stored = presetNamed ("Mid Song");
    ASSERT_GT (stored.id, 0);
    EXPECT_TRUE (holdsThePresetOf (stored.content, editor->state));
    EXPECT_FALSE (holdsThePresetOf (stored.content, recalled));
    EXPECT_EQ (window, nullptr);
    EXPECT_EQ (recalled.currentPresetIndex, 2);
    EXPECT_TRUE (editor->shownNames.isEmpty());
}

TEST_F (SaveAsWindow, SpacesAtTheEndsOfNameAndCategoryAreNotStored)
{
    auto& box = window->dialogBox;
    const auto firstCatalog = box.categoryBox.getItemText (0);
    const auto catalogs = PresetsManager::instance()->getCatalogs();
    enter ("  Lead  Two ", " " + firstCatalog + "  ");
    click (box.okButton);

    // The name keeps its inner spaces; the category is the existing one, not a look-alike beside it.
    const auto stored = presetNamed ("Lead  Two");
    ASSERT_GT (stored.id, 0);
    EXPECT_EQ (stored.catalog, firstCatalog);
    EXPECT_EQ (PresetsManager::instance()->getCatalogs(), catalogs);
    EXPECT_EQ (editor->shownNames, juce::StringArray ("Lead  Two"));
    EXPECT_TRUE (boxes.boxes.empty());
}

TEST_F (SaveAsWindow, OkWithAnExistingCategoryAddsToIt)
{
    auto& box = window->dialogBox;
    const auto firstCatalog = box.categoryBox.getItemText (0);
    const int inCatalog = PresetsManager::instance()->getPresetsOfCatalog (firstCatalog).size();

    box.nameEditor.setText ("Clean 2");
    box.categoryBox.setSelectedItemIndex (0, juce::dontSendNotification);
    click (box.okButton);

    EXPECT_EQ (presetNamed ("Clean 2").catalog, firstCatalog);
    EXPECT_EQ (PresetsManager::instance()->getPresetsOfCatalog (firstCatalog).size(), inCatalog + 1);
}

TEST_F (SaveAsWindow, AFailedInsertIsReportedAndTheWindowStaysForAnotherTry)
{
    auto& connection = PresetsManager::instance()->connection;
    ASSERT_EQ (connection.executeCommands ("CREATE TRIGGER refuse BEFORE INSERT ON presets BEGIN "
                                           "SELECT RAISE(ABORT, 'database or disk is full'); END"),
               "");
    const int before = presetCount();
    enter ("Keeper", "Mine");
    click (window->dialogBox.okButton);

    ASSERT_EQ (boxes.boxes.size(), 1u);
    EXPECT_EQ (boxes.boxes[0].icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (boxes.boxes[0].title, "Error");
    EXPECT_TRUE (boxes.boxes[0].message.contains ("database or disk is full")) << boxes.boxes[0].message;
    EXPECT_EQ (presetCount(), before);

    ASSERT_TRUE (windowIsOpen());
    EXPECT_EQ (window->dialogBox.nameEditor.getText(), "Keeper");
    EXPECT_EQ (window->dialogBox.categoryBox.getText(), "Mine");
    EXPECT_EQ (editor->state.currentPresetIndex, 3);
    EXPECT_TRUE (editor->state.presetEdited);
    EXPECT_TRUE (editor->shownNames.isEmpty());

    // Once the database takes writes again, the same OK stores it.
    ASSERT_EQ (connection.executeCommands ("DROP TRIGGER refuse"), "");
    click (window->dialogBox.okButton);
    EXPECT_EQ (window, nullptr);
    EXPECT_EQ (editor->state.currentPresetIndex, presetNamed ("Keeper").id);
}

TEST_F (SaveAsWindow, CancelClosesWithoutStoringAndTheEditorsEndTakesAnOpenWindow)
{
    const int before = presetCount();
    enter ("Never", "Mine");
    click (window->dialogBox.cancelButton);
    EXPECT_EQ (window, nullptr);
    EXPECT_EQ (presetCount(), before);
    EXPECT_TRUE (boxes.boxes.empty());
    EXPECT_EQ (editor->state.currentPresetIndex, 3);

    // An open window goes with its editor, not left behind detached.
    window = PresetSavingWindow::open (*editor, *editor);
    ASSERT_TRUE (windowIsOpen());
    editor.reset();
    EXPECT_EQ (window, nullptr);
}
