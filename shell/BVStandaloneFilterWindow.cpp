#include "shell/BVStandaloneFilterWindow.h"

// ---- content: the editor, and the menu model ------------------------------------------------------------------

class BVStandaloneFilterWindow::MainContentComponent : public juce::Component,
                                                       public juce::MenuBarModel,
                                                       private juce::ComponentListener
{
public:
    explicit MainContentComponent (BVStandaloneFilterWindow& window) : owner (window)
    {
        // The editor is made only now, after audio has started.
        editor.reset (owner.getPluginHolder()->processor->createEditorIfNeeded());

        owner.setMenuBar (this);
        // The menu bar draws with the text-button colours, which the editor's look keeps dim for its own buttons:
        // give the bar the menus' own colours, so "Settings" reads as clearly as the menu it opens.
        if (auto* bar = owner.getMenuBarComponent())
        {
            bar->setColour (juce::TextButton::textColourOffId, juce::Colour (0xffcccccc));
            bar->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff333333));
            bar->setColour (juce::TextButton::textColourOnId, juce::Colour (0xffe19f11));
        }

        if (editor != nullptr)
        {
            editor->addComponentListener (this);
            setSize (editor->getWidth(), editor->getHeight());
            addAndMakeVisible (*editor);
            editor->setTopLeftPosition (0, 0);
        }
    }

    ~MainContentComponent() override
    {
        owner.setMenuBar (nullptr);
        juce::PopupMenu::dismissAllActiveMenus();

        if (editor != nullptr)
        {
            editor->removeComponentListener (this);
            // Before the editor's own members go, so the processor posts nothing more to it.
            owner.getPluginHolder()->processor->editorBeingDeleted (editor.get());
            editor = nullptr;
        }
    }

    void resized() override
    {
        if (editor != nullptr)
            editor->setBounds (getLocalBounds());
    }

    juce::StringArray getMenuBarNames() override { return { "Settings" }; }

    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String&) override
    {
        juce::PopupMenu menu;
        if (topLevelMenuIndex == 0)
            menu.addItem (1, "Audio Settings");
        return menu;
    }

    void menuItemSelected (int menuItemID, int) override
    {
        if (menuItemID == 1)
            owner.getPluginHolder()->showAudioSettingsDialog();
    }

private:
    void componentMovedOrResized (juce::Component&, bool, bool wasResized) override
    {
        // The window fits itself to its content, so it follows the editor's size.
        if (wasResized && editor != nullptr)
            setSize (editor->getWidth(), editor->getHeight());
    }

    BVStandaloneFilterWindow& owner;
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    JUCE_DECLARE_NON_COPYABLE (MainContentComponent)
};

// ---- the window ------------------------------------------------------------------------------------------------

BVStandaloneFilterWindow::BVStandaloneFilterWindow (const juce::String& title, juce::Colour backgroundColour,
                                                    juce::PropertySet* s)
    : juce::DocumentWindow (title, backgroundColour,
                            juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, true),
      settings (s)
{
    setUsingNativeTitleBar (true);
    setResizable (false, false);

    pluginHolder = std::make_unique<StandalonePluginHolder> (settings);
    pluginHolder->init (true, {});

    setContentOwned (new MainContentComponent (*this), true);
    placeWindow();
}

BVStandaloneFilterWindow::~BVStandaloneFilterWindow()
{
    if (settings != nullptr)
    {
        settings->setValue (KEY_WINDOW_X, getX());
        settings->setValue (KEY_WINDOW_Y, getY());
    }

    pluginHolder->stopAndSaveState();
    clearContentComponent();
    pluginHolder = nullptr;
}

void BVStandaloneFilterWindow::closeButtonPressed()
{
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}

bool BVStandaloneFilterWindow::isPlacementVisible (juce::Rectangle<int> bounds,
                                                   const juce::Array<juce::Rectangle<int>>& displays)
{
    // Enough of it on one display to see it and take hold of it.
    const int minWidth = juce::jmin (100, bounds.getWidth());
    const int minHeight = juce::jmin (50, bounds.getHeight());
    for (const auto& area : displays)
    {
        const auto shown = area.getIntersection (bounds);
        if (! shown.isEmpty() && shown.getWidth() >= minWidth && shown.getHeight() >= minHeight)
            return true;
    }
    return false;
}

void BVStandaloneFilterWindow::placeWindow()
{
    const int x = settings != nullptr ? settings->getIntValue (KEY_WINDOW_X, -100) : -100;
    const int y = settings != nullptr ? settings->getIntValue (KEY_WINDOW_Y, -100) : -100;
    const juce::Rectangle<int> saved (x, y, getWidth(), getHeight());

    // A position saved on a display that is no longer there would put the window out of reach.
    juce::Array<juce::Rectangle<int>> displays;
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        displays.add (display.userArea);

    if (x == -100 || y == -100 || ! isPlacementVisible (saved, displays))
        centreWithSize (getWidth(), getHeight());
    else
        setBoundsConstrained (saved);
}
