/*
 * Builds the top strip's preset drop-down and buttons and lays them out from EditorLayout. The
 * constructor sends the buttons through one helper that sets the ID, listener and focus rule,
 * while the drop-down is set up separately with its own listener. A free function draws the two
 * preset triangles as vector paths, so they need no image files. After construction the bar only
 * paints its background and positions its children.
 */
#include "editor/bars/TopToolBar.h"

#include "core/catalogue/ResLoader.h"
#include "editor/ComponentIds.h"
#include "editor/EditorLayout.h"

std::unique_ptr<juce::DrawableButton> createPresetSwitchButton (bool up, int)
{
    auto button = std::make_unique<juce::DrawableButton> (juce::String(), juce::DrawableButton::ImageFitted);

    juce::Path triangle;
    if (up)
    {
        // Both triangles fill the same box, 3.8 to 16.2 across and 4 to 16 down, so ImageFitted
        // scales them equally and the two buttons match in size.
        triangle.startNewSubPath (3.8f, 16.0f);
        triangle.lineTo (16.2f, 16.0f);
        triangle.lineTo (10.0f, 4.0f);
    }
    else
    {
        triangle.startNewSubPath (3.8f, 4.0f);
        triangle.lineTo (16.2f, 4.0f);
        triangle.lineTo (10.0f, 16.0f);
    }
    triangle.closeSubPath();

    auto filled = [&triangle] (juce::Colour colour) {
        juce::DrawablePath drawable;
        drawable.setPath (triangle);
        drawable.setFill (colour);
        drawable.setStrokeThickness (0.0f);
        return drawable;
    };
    // setImages() takes its own copies, so these local drawables may end with the function.
    const auto normal = filled (juce::Colours::lightgrey);
    const auto over = filled (juce::Colours::lightgrey.brighter (0.4f));
    const auto down = filled (juce::Colour (0xffe19f11));
    const auto disabled = filled (juce::Colours::darkgrey); // 0xff555555

    // The same look when toggled on; the buttons never are.
    button->setImages (&normal, &over, &down, &disabled, &normal, &over, &down, &disabled);
    // DrawableButton keeps a margin around its image by default; with none, the triangle can use
    // the whole button.
    button->setEdgeIndent (0);
    return button;
}

TopToolBar::TopToolBar (const juce::String& presetLabel, juce::Button::Listener* buttonListener,
                        DropdownButton::Listener* dropdownListener)
{
    auto addButton = [this, buttonListener] (juce::Button& button, const juce::String& id) {
        // No keyboard focus: nothing shows it, and Return would press a button clicked long ago.
        button.setWantsKeyboardFocus (false);
        button.setComponentID (id);
        button.addListener (buttonListener);
        addAndMakeVisible (button);
    };
    // Sets the caption, then hands over to addButton, which is captured by reference; both helpers
    // are used only while the constructor runs.
    auto addTextButton = [&addButton] (juce::TextButton& button, const char* text, const juce::String& id) {
        button.setButtonText (text);
        addButton (button, id);
    };

    addTextButton (saveButton, "SAVE", ID_BTN_PRESET_SAVE);
    addTextButton (saveAsButton, "SAVE AS", ID_BTN_PRESET_SAVE_AS);
    addTextButton (deleteButton, "DELETE", ID_BTN_PRESET_DELETE);

    // The drop-down bypasses addButton: it reports to a different listener type and gets no
    // component ID here.
    presetDropdown.dropdownType = DROPDOWN_TYPE_PRESET;
    presetDropdown.addListener (dropdownListener);
    presetDropdown.setName (presetLabel);
    addAndMakeVisible (presetDropdown);

    // Both pointers must be filled before addButton dereferences them; the other buttons are plain
    // members and exist already.
    previousButton = createPresetSwitchButton (true, 0);
    nextButton = createPresetSwitchButton (false, 0);
    addButton (*previousButton, ID_BTN_PRESET_PREVIOUS);
    addButton (*nextButton, ID_BTN_PRESET_NEXT);

    addTextButton (infoButton, "INFO", ID_BTN_INFO);
    addTextButton (midiButton, "MIDI", ID_BTN_MIDI_SETTINGS);
}

TopToolBar::~TopToolBar() = default;

void TopToolBar::paint (juce::Graphics& g)
{
    // The image is fetched at each paint instead of being kept, and an invalid one leaves the
    // background undrawn.
    const auto background = ResLoader::getInstance()->getImage (BACKGROUND_IMAGE);
    if (background.isValid())
        g.drawImage (background, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}

void TopToolBar::resized()
{
    using namespace EditorLayout::TopBar;
    // The two triangle pointers are used unchecked. That holds because the constructor gives the
    // bar no size, so no resize arrives before they exist.
    presetDropdown.setBounds (PRESET_DROPDOWN);
    previousButton->setBounds (PREVIOUS_BUTTON);
    nextButton->setBounds (NEXT_BUTTON);
    saveButton.setBounds (SAVE_BUTTON);
    saveAsButton.setBounds (SAVE_AS_BUTTON);
    deleteButton.setBounds (DELETE_BUTTON);
    infoButton.setBounds (INFO_BUTTON);
    midiButton.setBounds (MIDI_BUTTON);
}
