#pragma once

#include <juce_core/juce_core.h>

// The number texts of the program's documents. Their bytes are fixed, so they do not go through
// juce::String (double, n), whose rounding differs from the rule documents were always written with.
namespace NumberFormat
{
// |value| * 100 + 0.5 truncated, printed with exactly two digits after the point and a leading "-"
// for a negative value: 0.125 gives "0.13", -0.004 gives "-0.00". A value that is not finite
// (nothing a reader could take back) is written as "0.00".
juce::String twoDecimals (double value);

// Fixed notation with 20 digits after the point, correctly rounded: 0.3f gives "0.30000001192092895508".
// Not finite: "0.00000000000000000000".
juce::String twentyDecimals (double value);

// The C library's atoi: leading white space, an optional sign, the digits up to the first other
// character; no digits give 0.
int readInt (const juce::String& text);

// JUCE's decimal reader (CharacterFunctions::readDoubleValue), narrowed to float. Text that reads as
// no finite float ("nan", "inf", 1e39) gives 0, as unreadable text does.
float readFloat (const juce::String& text);
} // namespace NumberFormat
