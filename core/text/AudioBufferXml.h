#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <memory>

// The "AudioBufferData" element that carries a user impulse response inside a sound-state document:
// attribute "NumSamples" and one "Channel" child per channel ("Index", and "Data": the samples as
// little-endian 32-bit floats in standard Base64), highest channel first.
namespace AudioBufferXml
{
inline const juce::String TAG_AUDIO_BUF_ROOT ("AudioBufferData");
inline const juce::String TAG_CHANNEL ("Channel");
inline const juce::Identifier ATTR_NUM_SAMPLES ("NumSamples");
inline const juce::Identifier ATTR_INDEX ("Index");
inline const juce::Identifier ATTR_DATA ("Data");

// No response the program loads is longer: the impulse-response loader refuses files over
// 2097152 bytes, and no PCM file of that size holds more samples per channel.
constexpr int MAX_IR_SAMPLES = 2097152;
// The other rulings an impulse-response file is held to, which a stored response is held to as well.
constexpr int MAX_IR_CHANNELS = 8;
constexpr double MIN_IR_SAMPLE_RATE = 8000.0;
constexpr double MAX_IR_SAMPLE_RATE = 384000.0;

// Whether a decoded response at that rate is one to install: 1 to MAX_IR_SAMPLES samples, 1 to MAX_IR_CHANNELS
// channels, a rate from MIN_IR_SAMPLE_RATE to MAX_IR_SAMPLE_RATE. (Its samples are finite once decoded.)
bool isInstallableResponse (const juce::AudioBuffer<float>& response, double sampleRate) noexcept;

std::unique_ptr<juce::XmlElement> audioBufferToXml (const juce::AudioBuffer<float>& buffer);

// The buffer an "AudioBufferData" element describes, or null: for another tag, for "Data" that is not
// Base64, and, as documents come from files a user can edit, for anything that does not describe a
// whole buffer (a channel index outside the buffer, fewer than NumSamples samples in a "Data",
// NumSamples above MAX_IR_SAMPLES, more than MAX_IR_CHANNELS channels, a sample that is not a finite
// number). A NumSamples of 0 or less gives a buffer of no samples.
std::unique_ptr<juce::AudioBuffer<float>> xmlToAudioBuffer (const juce::XmlElement& element);
} // namespace AudioBufferXml
