#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The one look of the program: a dark colour table, the default typeface, and the drawing of the framework's
// buttons, alert boxes, text editors, value bubbles, menus, combo boxes, sliders, tabs, table headers and
// call-out boxes. Some operations single out components by their component id or name (editor/ComponentIds.h).
class BrivonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    // The program's own entries of the colour table. Panels ask for 1, 3 and 4 by number.
    enum ColourIds
    {
        windowColourId = 1,          // 0xff0b0b0b
        popupMenuBorderColourId = 2, // 0xff515152
        panelColourId = 3,           // 0xff222222
        darkPanelColourId = 4,       // 0xff0f0f0f
        presetButtonColourId = 5     // 0xff956d18
    };

    // The text box of sliders: edits with centred text.
    class SliderLabelComp : public juce::Label
    {
    public:
        SliderLabelComp() : juce::Label ({}, {}) {}

        // The caller owns the editor.
        juce::TextEditor* createEditorComponent() override;
    };

    // The sans-serif face every text uses; "Liberation Sans" stands in for the Arial family on Linux.
    static constexpr const char* SANS_SERIF_TYPEFACE = "Liberation Sans";

    BrivonLookAndFeel();
    ~BrivonLookAndFeel() override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool over,
                               bool down) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                       juce::TextLayout&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawBubble (juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,
                     const juce::Rectangle<float>& body) override;
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuUpDownArrow (juce::Graphics&, int width, int height, bool isScrollUpArrow) override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    juce::Label* createComboBoxTextBox (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    juce::Button* createSliderButton (juce::Slider&, bool isIncrement) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
    juce::Font getSliderPopupFont (juce::Slider&) override;
    int getSliderPopupPlacement (juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;
    int getTabButtonBestWidth (juce::TabBarButton&, int tabDepth) override;
    void drawTabButton (juce::TabBarButton&, juce::Graphics&, bool over, bool down) override;
    void drawTabbedButtonBarBackground (juce::TabbedButtonBar&, juce::Graphics&) override;
    void drawTabAreaBehindFrontButton (juce::TabbedButtonBar&, juce::Graphics&, int width, int height) override;
    void drawTableHeaderColumn (juce::Graphics&, juce::TableHeaderComponent&, const juce::String& columnName,
                                int columnId, int width, int height, bool over, bool down, int columnFlags) override;
    void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&,
                                   juce::Image& cachedImage) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrivonLookAndFeel)
};
