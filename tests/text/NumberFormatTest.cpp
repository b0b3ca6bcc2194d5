// The program's own number texts: how values are written into and read from the sound-state documents and the
// settings.
#include "core/text/NumberFormat.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstring>
#include <limits>

namespace
{
// ---- number texts ------------------------------------------------------------------------------------

TEST (NumberFormat, TwoDecimalsRoundHalfAwayFromZeroOnTheMagnitude)
{
    // The sign is kept while the magnitude is rounded: 0.125 is an exact tie and goes up to 0.13,
    // where half-to-even would give 0.12, and -0.004 keeps its minus. 0.285f widens to a double
    // just below 0.285, hence 0.28.
    const std::pair<double, const char*> cases[] = {
        { 20000.0, "20000.00" },
        { -10.0, "-10.00" },
        { 0.125, "0.13" },
        { -0.004, "-0.00" },
        { 0.0, "0.00" },
        { 0.5f, "0.50" },
        { 0.285f, "0.28" },
        { -0.125, "-0.13" },
        { 99.5, "99.50" },
        { 1e20, "100000000000000000000.00" }, // far beyond any integer type
        { std::numeric_limits<double>::quiet_NaN(), "0.00" },
        { std::numeric_limits<double>::infinity(), "0.00" },
    };
    // EXPECT_EQ carries on after a failure, so the streamed value tells which row failed.
    for (const auto& [value, text] : cases)
        EXPECT_EQ (NumberFormat::twoDecimals (value), juce::String (text)) << value;
}

TEST (NumberFormat, FixedDecimalsOfOtherWidthsRoundTheSameWay)
{
    struct Case
    {
        double value;
        int decimals;
        const char* text;
    };
    // A carry may add a digit, as 999.96 becomes 1000.0 at one decimal. With 0 decimals the point
    // is dropped too, so 2.5 gives 3.
    const Case cases[] = {
        { 999.96, 1, "1000.0" },
        { 999.94, 1, "999.9" },
        { 0.25, 1, "0.3" },
        { -0.04, 1, "-0.0" },
        { 20.05, 1, "20.1" },
        { 2.5, 0, "3" },
        { -0.4, 0, "-0" },
        { 0.1234, 3, "0.123" },
        { 1e-3, 3, "0.001" },
        { 7.0, 4, "7.0000" },
        { std::numeric_limits<double>::quiet_NaN(), 1, "0.0" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (NumberFormat::fixedDecimals (c.value, c.decimals), juce::String (c.text))
            << c.value << " with " << c.decimals;
}

TEST (NumberFormat, SixSignificantDigitsAsPrintfGeneralForm)
{
    // The exponent form starts when the decimal exponent reaches 6 or falls below -4, hence
    // 1.23457e+06 and 1e-05. Infinity gives 0, unlike printf, which would write inf.
    const std::pair<double, const char*> cases[] = {
        { 5.0, "5" },      { 7.25, "7.25" },       { 0.5, "0.5" },
        { -3.5, "-3.5" },  { 123456.7, "123457" }, { 1234567.0, "1.23457e+06" },
        { 1e-5, "1e-05" }, { 0.0, "0" },           { std::numeric_limits<double>::infinity(), "0" },
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ (NumberFormat::sixSignificantDigits (value), juce::String (text)) << value;
}

TEST (NumberFormat, TwentyDecimalsAreTheExactValueCorrectlyRounded)
{
    EXPECT_EQ (NumberFormat::twentyDecimals (0.5), "0.50000000000000000000");
    // The float nearest 0.3 is exactly 0.300000011920928955078125; the digits past the twentieth
    // place, 8125, round the final 07 up to 08.
    EXPECT_EQ (NumberFormat::twentyDecimals (0.3f), "0.30000001192092895508");
    EXPECT_EQ (NumberFormat::twentyDecimals (0.0), "0.00000000000000000000");
    EXPECT_EQ (NumberFormat::twentyDecimals (1.0f), "1.00000000000000000000");
}

TEST (NumberFormat, IntegersReadAsAtoiReadsThem)
{
    // Reading stops at the first character that cannot continue the number: 3.9 gives 3, 0x10
    // gives 0, and "- 4" gives 0 because the sign must touch its digits. The lowest int is written
    // as a subtraction since 2147483648 does not fit an int.
    const std::pair<const char*, int> cases[] = {
        { "42", 42 },
        { "  \t\n-7", -7 },
        { "+5", 5 },
        { "12abc", 12 },
        { "3.9", 3 },
        { "abc", 0 },
        { "", 0 },
        { "true", 0 },
        { "- 4", 0 },
        { "0x10", 0 },
        { "007", 7 },
        { "-0", 0 },
        { "2147483647", 2147483647 },
        { "-2147483648", -2147483647 - 1 },
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ (NumberFormat::readInt (text), value) << '"' << text << '"';
}

TEST (NumberFormat, DecimalsReadByTheFrameworkReaderAndNarrowedToAFiniteFloat)
{
    // 1e39 is above the largest float, about 3.4e38, and must give 0 rather than infinity; 1e-50
    // is too small for any float but zero.
    const std::pair<const char*, float> cases[] = {
        { "1.5", 1.5f }, { " -2.25", -2.25f }, { "1.5e2", 150.0f }, { "3.5abc", 3.5f }, { "abc", 0.0f }, { "", 0.0f },
        { "nan", 0.0f }, { "-inf", 0.0f },     { "1e39", 0.0f },    { "1e-50", 0.0f },  { "+.5", 0.5f },
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ (NumberFormat::readFloat (text), value) << '"' << text << '"';

    // Doubles keep what floats cannot hold, and still give 0 for no finite number.
    EXPECT_EQ (NumberFormat::readDouble ("1e39"), 1e39);
    EXPECT_EQ (NumberFormat::readDouble ("0.1"), 0.1);
    // 1e999 is beyond the range of double as well, so it falls back to 0 like the float case
    // above.
    EXPECT_EQ (NumberFormat::readDouble ("1e999"), 0.0);
    EXPECT_EQ (NumberFormat::readDouble ("nan"), 0.0);
}
} // namespace
