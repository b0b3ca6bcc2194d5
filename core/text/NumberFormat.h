#pragma once

#include <juce_core/juce_core.h>

// The number texts of the program's documents. Their bytes are fixed, so they do not go through
// juce::String (double, n), whose rounding differs from the rule documents were always written with.
namespace NumberFormat
{
// |value| * 10^decimals + 0.5 truncated, printed with exactly that many digits after the point and a
// leading "-" for a negative value: 0.125 with 2 gives "0.13", -0.004 gives "-0.00", 999.96 with 1 gives
// "1000.0". A value that is not finite (nothing a reader could take back) is written as zero ("0.00").
// Decimals are limited to 0 .. 20.
juce::String fixedDecimals (double value, int decimals);

// fixedDecimals (value, 2), the form of the documents' numbers.
juce::String twoDecimals (double value);

// Six significant digits without trailing zeros, as printf's "%g" writes them in the C locale: 5, 7.25,
// 123457, 1e-05. Not finite: "0".
juce::String sixSignificantDigits (double value);

// Fixed notation with 20 digits after the point, correctly rounded: 0.3f gives "0.30000001192092895508".
// Not finite: "0.00000000000000000000".
juce::String twentyDecimals (double value);

// The C library's atoi: leading white space, an optional sign, the digits up to the first other
// character; no digits give 0.
int readInt (const juce::String& text);

// JUCE's decimal reader (CharacterFunctions::readDoubleValue). Text that reads as no finite number
// ("nan", "inf", 1e999) gives 0, as unreadable text does.
double readDouble (const juce::String& text);

// readDouble narrowed to float; text beyond the float range (1e39) gives 0 too.
float readFloat (const juce::String& text);
} // namespace NumberFormat
