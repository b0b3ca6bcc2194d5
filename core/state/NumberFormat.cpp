#include "core/state/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace
{
// Locale-independent, exact fixed notation.
juce::String fixed (double value, int decimals)
{
    char text[400]; // the longest double in fixed notation with 20 decimals is 330 characters
    const auto result = std::to_chars (text, text + sizeof (text), value, std::chars_format::fixed, decimals);
    jassert (result.ec == std::errc());
    return juce::String (text, (size_t) (result.ptr - text));
}
} // namespace

juce::String NumberFormat::twoDecimals (double value)
{
    const double hundredths = std::floor (std::abs (value) * 100.0 + 0.5);
    if (! std::isfinite (hundredths))
        return "0.00";

    // Written out whole: the count may be far beyond any integer type.
    auto digits = fixed (hundredths, 0);
    while (digits.length() < 3)
        digits = "0" + digits;

    const auto point = digits.length() - 2;
    return (value < 0.0 ? "-" : "") + digits.substring (0, point) + "." + digits.substring (point);
}

juce::String NumberFormat::twentyDecimals (double value) { return fixed (std::isfinite (value) ? value : 0.0, 20); }

int NumberFormat::readInt (const juce::String& text)
{
    // glibc's atoi is (int) strtol; calling strtol keeps its overflow behaviour and avoids atoi's UB.
    return static_cast<int> (std::strtol (text.toRawUTF8(), nullptr, 10));
}

float NumberFormat::readFloat (const juce::String& text)
{
    auto characters = text.getCharPointer();
    const double value = juce::CharacterFunctions::readDoubleValue (characters);
    if (! std::isfinite (value) || std::abs (value) > (double) std::numeric_limits<float>::max())
        return 0.0f;
    return static_cast<float> (value);
}
