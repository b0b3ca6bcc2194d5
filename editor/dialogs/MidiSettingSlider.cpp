/*
 * Turns a cell's slider value into a change of the live control-change row, and that row's state
 * into the text shown. The constructor sets only the range and style; sliderKind and rowIndex
 * choose the field and the row, so they must be right before a value is edited. The selection is
 * remembered, so that a new text box can be coloured like the old one.
 */
#include "editor/dialogs/MidiSettingSlider.h"

#include "core/midi/MIDIConfig.h"
#include "editor/ComponentIds.h"
#include "editor/dialogs/MidiTableCells.h"

MidiSettingSlider::MidiSettingSlider (bool percent)
{
    setComponentID (SLIDER_ID_MIDI_SETTINGS);
    if (percent)
    {
        setTextValueSuffix ("%");
        setRange (0.0, 100.0, 1.0);
    }
    else
    {
        // One step below controller 0 is -1, which getTextFromValue shows as "OFF".
        setRange (-1.0, 127.0, 1.0);
    }
    setScrollWheelEnabled (true);
    setSliderStyle (juce::Slider::IncDecButtons);
    setIncDecButtonsMode (juce::Slider::incDecButtonsDraggable_Horizontal);
    addListener (this);
}

MidiSettingSlider::~MidiSettingSlider() { removeListener (this); }

void MidiSettingSlider::paint (juce::Graphics& g)
{
    juce::Slider::paint (g);
    MidiTableCells::drawOutline (g, getWidth(), getHeight());
}

juce::Label* MidiSettingSlider::valueBox() const
{
    // The text box is a child Label that the slider makes itself; the result is null while there
    // is none.
    for (auto* child : getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;
    return nullptr;
}

void MidiSettingSlider::lookAndFeelChanged()
{
    // The slider makes its text box anew here, in the look's colours.
    juce::Slider::lookAndFeelChanged();
    // Read from the new box before showRowSelected colours it, so the white of a selected row is
    // not kept as the resting colour.
    if (auto* box = valueBox())
        restingTextColour = box->findColour (juce::Label::textColourId);
    showRowSelected (rowSelected);
}

void MidiSettingSlider::showRowSelected (bool selected)
{
    rowSelected = selected;
    if (auto* box = valueBox())
        box->setColour (juce::Label::textColourId, selected ? juce::Colours::white : restingTextColour);
}

juce::String MidiSettingSlider::getTextFromValue (double value)
{
    MIDIConfig::ensureLoaded();
    const auto* row = MIDIConfig::controlChangeConfigs[rowIndex];
    if (row == nullptr)
        return {};
    if (sliderKind == controllerNumber && value < 0.0)
        return "OFF";
    if ((sliderKind == minimum || sliderKind == maximum) && ! row->hasRange)
        return {};
    return juce::Slider::getTextFromValue (value);
}

void MidiSettingSlider::sliderValueChanged (juce::Slider*)
{
    const double value = getValue();
    MIDIConfig::ensureLoaded();
    auto* row = MIDIConfig::controlChangeConfigs[rowIndex];
    if (row == nullptr)
        return;

    // The range never turns over: the bound that is passed follows.
    const float fraction = (float) value / 100.0f;
    // With a range of 0.40 to 0.60, a maximum set to 30 % is stored as 0.30 and pulls the minimum
    // down to 0.30.
    if (sliderKind == maximum)
    {
        row->maxValue = fraction;
        if (fraction < row->minValue)
            row->minValue = fraction;
    }
    else if (sliderKind == minimum)
    {
        row->minValue = fraction;
        if (fraction > row->maxValue)
            row->maxValue = fraction;
    }
    else if (sliderKind == controllerNumber)
    {
        row->ccNumber = (int) value;
    }
}
