/*
 * Writes numbers as text and reads them back without depending on the locale's decimal point.
 * fixedDecimals does its own rounding in steps of the last decimal and uses the fixed helper only
 * to print whole numbers, while twentyDecimals leaves the rounding to std::to_chars. The readers
 * give 0 for text without a number, so callers cannot tell that from a stored zero.
 */
#include "core/text/NumberFormat.h"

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

juce::String NumberFormat::fixedDecimals (double value, int decimals)
{
    decimals = juce::jlimit (0, 20, decimals);
    // Counts in units of the last decimal, with halves rounded away from zero: 2.345678 with three
    // decimals gives floor(2346.178) = 2346, later split into "2" and "345" plus rounding, that is
    // "2.346".
    const double steps = std::floor (std::abs (value) * std::pow (10.0, decimals) + 0.5);
    if (! std::isfinite (steps))
        return fixed (0.0, decimals);

    // Written out whole: the count may be far beyond any integer type.
    auto digits = fixed (steps, 0);
    // Pads so that at least one digit stands before the point: 0.05 with two decimals gives "5",
    // then "005", then "0.05".
    while (digits.length() < decimals + 1)
        digits = "0" + digits;

    const auto sign = value < 0.0 ? "-" : "";
    if (decimals == 0)
        return sign + digits;

    const auto point = digits.length() - decimals;
    return sign + digits.substring (0, point) + "." + digits.substring (point);
}

juce::String NumberFormat::twoDecimals (double value) { return fixedDecimals (value, 2); }

// Uses the shorter of plain and exponent notation without trailing zeros: 0.5 gives "0.5" and
// 1234567 gives "1.23457e+06".
juce::String NumberFormat::sixSignificantDigits (double value)
{
    if (! std::isfinite (value))
        return "0";

    char text[32];
    const auto result = std::to_chars (text, text + sizeof (text), value, std::chars_format::general, 6);
    jassert (result.ec == std::errc());
    return juce::String (text, (size_t) (result.ptr - text));
}

juce::String NumberFormat::twentyDecimals (double value) { return fixed (std::isfinite (value) ? value : 0.0, 20); }

int NumberFormat::readInt (const juce::String& text)
{
    // glibc's atoi is (int) strtol; calling strtol keeps its overflow behaviour and avoids atoi's UB.
    return static_cast<int> (std::strtol (text.toRawUTF8(), nullptr, 10));
}

double NumberFormat::readDouble (const juce::String& text)
{
    auto characters = text.getCharPointer();
    const double value = juce::CharacterFunctions::readDoubleValue (characters);
    return std::isfinite (value) ? value : 0.0;
}

float NumberFormat::readFloat (const juce::String& text)
{
    const double value = readDouble (text);
    // Tested before the cast, because converting a double beyond the float range is undefined
    // behaviour.
    if (std::abs (value) > (double) std::numeric_limits<float>::max())
        return 0.0f;
    return static_cast<float> (value);
}
