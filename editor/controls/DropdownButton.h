#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Which list a drop-down button offers.
enum DROPDOWN_TYPE
{
    DROPDOWN_TYPE_NONE = 0,    // no menu
    DROPDOWN_TYPE_AMP = 1,     // a submenu of amplifiers per category
    DROPDOWN_TYPE_CABINET = 2, // the "Cabinets" submenu, then "IR Loader" (ID_MENU_IR_LOADER)
    DROPDOWN_TYPE_PRESET = 3,  // a submenu of presets per catalog
    DROPDOWN_TYPE_BOOSTER = 4  // the pedals, flat
};

// The button with a small down arrow that names the current amplifier, cabinet, pedal or preset (its component
// name) and offers the alternatives in a menu built afresh from the catalogue or the preset database on every
// click. The id the user picks goes to the listeners; the button changes nothing itself.
class DropdownButton : public juce::TextButton, public juce::Button::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // May delete the button (or its owner); the button then touches nothing more.
        virtual void dropdownItemSelected (DropdownButton* button, int itemId) = 0;
    };

    DropdownButton();
    ~DropdownButton() override;

    // Ignores null and listeners already registered. Listeners outlive the button: there is no removal.
    void addListener (Listener* listener);

    // Builds and shows the menu, then reports the chosen id, last registered listener first.
    void buttonClicked (juce::Button*) override;
    void paintButton (juce::Graphics&, bool isMouseOverButton, bool isButtonDown) override;

    // The menu for dropdownType, as the catalogue and the preset database stand now.
    juce::PopupMenu createMenu() const;

    int dropdownType = DROPDOWN_TYPE_NONE;

protected:
    // Shows the menu at the button and waits for it to close: the chosen id, or 0.
    virtual int showMenu (juce::PopupMenu& menu);

private:
    juce::Array<Listener*> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DropdownButton)
};
