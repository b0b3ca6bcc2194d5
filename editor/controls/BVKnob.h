#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// What a knob controls; it decides the knob's value text and how the editor routes its changes.
enum KNOB_TYPE
{
    KNOB_TYPE_AMP = 0,        // amplifier panel, shows its display range
    KNOB_TYPE_GAIN = 1,       // input (PARAM_ID 0) and output (1) gain in dB
    KNOB_TYPE_NOISE_GATE = 2, // noise-gate threshold
    KNOB_TYPE_IR_LOADER = 3,  // 0 high cut, 1 low cut (Hz), 2 level (dB)
    KNOB_TYPE_CABINET = 4,    // 0 presence (dB), 1 high cut, 2 low cut (Hz)
    KNOB_TYPE_PEDAL = 5,
    KNOB_TYPE_DELAY = 6, // PARAM_ID 0 to 2
    KNOB_TYPE_REVERB = 7 // PARAM_ID 0
};

// The knob of every panel: a slider drawn from installed images, either a film strip of square frames (the
// image-name and catalogue forms) or a background with a pointer image turned with the value (the rotary form).
// It never acts on its value: the editor, as its listener, routes changes by knobType and the PARAM_ID property.
// While the user drags it or turns the wheel it can show its value in a bubble beside itself.
class BVKnob : public juce::Slider
{
public:
    // The value bubble. It goes away at the first 250 ms tick at which no mouse button is held.
    class PopupDisplayComponent : public juce::BubbleComponent, public juce::Timer
    {
    public:
        explicit PopupDisplayComponent (BVKnob& owner);
        ~PopupDisplayComponent() override;

        void getContentSize (int& width, int& height) override;
        void paintContent (juce::Graphics&, int width, int height) override;
        void timerCallback() override;

        void setText (const juce::String& newText);
        const juce::String& getText() const noexcept { return text; }

    private:
        BVKnob& owner;
        juce::Font font;
        juce::String text;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PopupDisplayComponent)
    };

    static constexpr int POPUP_TIMEOUT_MS = 250;

    // Image-name form: a 101-frame strip; the integer is not used.
    BVKnob (const juce::String& imageName, int);
    // Catalogue form, from a "Knob" element, which is only read.
    explicit BVKnob (const juce::XmlElement* element);
    // Rotary form: a background and a pointer image of the same size; the creator sets style and range.
    BVKnob (const juce::String& backgroundImageName, const juce::String& pointerImageName);
    ~BVKnob() override;

    void mouseDrag (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    juce::String getTextFromValue (double value) override;

    // Shows the bubble (creating it when there is none) with the current value, pointing at the knob, and
    // restarts its timer.
    void updatePopupState();
    // Deletes the bubble; the next drag makes a new one.
    void hidePopup();

    // The film-strip frame drawn for the current value, and the pointer angle in radians (rotary form).
    int getFrameIndex();
    float getPointerAngle();

    int knobType = KNOB_TYPE_AMP; // every creator sets it
    bool isRotary = false;
    juce::String imageName;
    juce::String backgroundImageName;
    juce::String pointerImageName;
    float startAngle = 0.0f;
    float endAngle = 0.0f;
    int lastFrameIndex = 0;
    std::unique_ptr<PopupDisplayComponent> popupDisplay;
    juce::Component* popupParent = nullptr; // not owned; null puts the bubble on the desktop
    bool popupEnabled = false;
    int knobSize = 0;
    juce::Range<double> positionRange; // the stretch of the film strip the slider's range covers
    juce::Range<double> displayRange;  // the numbers an amplifier knob shows

private:
    float getProportion();
    void setUpAsFilmstripKnob();
    juce::String sliderDefaultText (double value);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BVKnob)
};
