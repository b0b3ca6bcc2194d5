/*
 * Draws an impulse response's waveform above two lines of text. showResponse feeds the samples
 * into the thumbnail and the texts into the labels; paint then draws from the thumbnail alone, so
 * the caller's buffer is not needed later. The layout is built from the bottom up, and paint takes
 * the waveform's lower edge from the name label that resized() placed.
 */
#include "editor/panels/WavInfoComponent.h"

#include "core/text/NumberFormat.h"
#include "editor/EditorLayout.h"

namespace Layout = EditorLayout::IRLoaderPanel;

WavInfoComponent::WavInfoComponent()
{
    formatManager.registerBasicFormats();
    // Made here and not in an initializer: it refers to the format manager and the cache, which
    // are declared after it and so constructed later.
    thumbnail = std::make_unique<juce::AudioThumbnail> (4, formatManager, thumbnailCache);

    for (auto* label : { &formatLabel, &nameLabel })
    {
        label->setColour (juce::Label::textColourId, juce::Colour (0xffa19b94));
        label->setJustificationType (juce::Justification::topLeft);
        addAndMakeVisible (label);
    }
}

WavInfoComponent::~WavInfoComponent()
{
    // First, while the cache and the format manager it was made with still exist.
    thumbnail.reset();
}

void WavInfoComponent::resized()
{
    formatLabel.setBounds (Layout::TEXT_X, getHeight() - Layout::FORMAT_TEXT_FROM_BOTTOM, Layout::TEXT_WIDTH,
                           Layout::TEXT_HEIGHT);
    nameLabel.setBounds (formatLabel.getBounds().translated (0, -Layout::TEXT_HEIGHT));
}

void WavInfoComponent::paint (juce::Graphics& g)
{
    const int bottom = nameLabel.getY() - Layout::WAVEFORM_GAP_ABOVE_TEXT;
    // The limits keep a small component from giving a negative size: with an inset of 10, a width
    // of 15 would give -5 and becomes 0.
    const juce::Rectangle<int> area (Layout::WAVEFORM_INSET_X, Layout::WAVEFORM_TOP,
                                     juce::jmax (0, getWidth() - 2 * Layout::WAVEFORM_INSET_X),
                                     juce::jmax (0, bottom - Layout::WAVEFORM_TOP));
    g.setColour (juce::Colours::white);
    thumbnail->drawChannel (g, area, 0.0, thumbnail->getTotalLength(), 0, 1.0f);
}

void WavInfoComponent::showResponse (const juce::AudioBuffer<float>* buffer, const juce::String& fileName,
                                     float sampleRate, int bitWidth)
{
    const juce::AudioBuffer<float> none;
    const auto& response = buffer != nullptr ? *buffer : none;

    thumbnail->reset (response.getNumChannels(), sampleRate, 0);
    // The reset set the length to 0 samples and this block raises it, so 44100 samples at 44100 Hz
    // make the 1.0 second that paint asks for.
    thumbnail->addBlock (0, response, 0, response.getNumSamples());

    nameLabel.setText (fileName, juce::dontSendNotification);
    // Also for a sound state without a response of its own: "0Hz, 0bit".
    formatLabel.setText (NumberFormat::sixSignificantDigits ((double) sampleRate) + "Hz, " + juce::String (bitWidth)
                             + "bit",
                         juce::dontSendNotification);
    // The labels redraw themselves, but the waveform is painted by this component.
    repaint();
}
