#include "platform/math/Format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <limits>
#include <locale>
#include <sstream>
#include <string>

namespace Platform {
namespace {

TEST(Format, WritesPlaceholders) {
    enum class Lane { Left = 2 };
    const std::string name = "Nova";
    struct Case {
        std::string result;
        std::string expected;
    };
    const Case cases[] = {
        {Format("{0}", 42), "42"},
        {Format("POS. {0}#", 3), "POS. 3#"},
        {Format("{1} before {0}", "a", "b"), "b before a"},
        {Format("{0}{0}", 'x'), "xx"},
        {Format("{0}D / {1}H / {2}MIN", 2, 5, 7), "2D / 5H / 7MIN"},
        {Format("{0} {1} {2}", name, std::string_view("view"), true), "Nova view True"},
        {Format("{0}", false), "False"},
        {Format("{0}", Lane::Left), "2"},
        {Format("{0} {1}", -7L, 18446744073709551615ull), "-7 18446744073709551615"},
        {Format("{0}", std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        // shortest round-trip forms
        {Format("{0}", 0.1f), "0.1"},
        {Format("{0}", 0.1), "0.1"},
        {Format("{0}", 2.5f), "2.5"},
        {Format("{0}", 3.0), "3"},
        {Format("{0}", -0.0f), "0"},
        {Format("{0}", 1.0 / 3), "0.3333333333333333"},
        // F: fixed, half away from zero on the shortest digits
        {Format("{0:F1} m", 12.34f), "12.3 m"},
        {Format("{0:F1}", 0.05f), "0.1"},
        {Format("{0:F1}", 0.15), "0.2"},
        {Format("{0:F1}", 1.15f), "1.2"},
        {Format("{0:F0}", 2.5), "3"},
        {Format("{0:F0}", -2.5f), "-3"},
        {Format("{0:F0}", 0.4f), "0"},
        {Format("{0:F2}", 9.995), "10.00"},
        {Format("{0:F2}", 0.001), "0.00"},
        {Format("{0:F1}", -0.04), "0.0"},
        {Format("{0:F3}", 1e-7f), "0.000"},
        {Format("{0:F2}", 1234567.0), "1234567.00"},
        {Format("{0:F1}", 1e20), "100000000000000000000.0"},
        {Format("{0:F}", 1.5), "1.50"},
        {Format("{0:f1}", 1.25), "1.3"},
        {Format("{0:F1}", 5), "5.0"},
        {Format("{0:F2}", -3), "-3.00"},
        {Format("{0:F1}", std::numeric_limits<double>::quiet_NaN()), "NaN"},
        {Format("{0}", -std::numeric_limits<float>::infinity()), "-Infinity"},
        // D: zero padded integers
        {Format("{0:D2}", 7), "07"},
        {Format("{0:D2}", 123), "123"},
        {Format("{0:D3}", -5), "-005"},
        {Format("{0:D}", 5u), "5"},
        // width
        {Format("[{0,4}]", 7), "[   7]"},
        {Format("[{0,-4}]", "ab"), "[ab  ]"},
        {Format("[{0,3:F1}]", 1.25), "[1.3]"},
        // literal braces
        {Format("{{0}} = {0}", 1), "{0} = 1"},
        {Format("{{{0}}}", 1), "{1}"},
        {Format("}} and {{"), "} and {"},
        // written through unchanged
        {Format("{1}", 1), "{1}"},
        {Format("{0}"), "{0}"},
        {Format("{x}", 1), "{x}"},
        {Format("{}", 1), "{}"},
        {Format("{-1}", 1), "{-1}"},
        {Format("{0:D2}", 1.5), "{0:D2}"},
        {Format("{0:X4}", 1), "{0:X4}"},
        {Format("{0:F1x}", 1.0), "{0:F1x}"},
        {Format("{0,x}", 1), "{0,x}"},
        {Format("end {0", 1), "end {0"},
        {Format("lone } and {", 1), "lone } and {"},
        {Format("{a{0}}", 1), "{a1}"},
        {Format("{99999999999}", 1), "{99999999999}"},
        {Format("{0}", static_cast<const char*>(nullptr)), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.result, c.expected);
    }
}

TEST(Format, FormatFixedRoundsLikeTheFSpecifier) {
    struct Case {
        std::string result;
        std::string expected;
    };
    const Case cases[] = {
        {FormatFixed(3.14159, 2), "3.14"}, {FormatFixed(0.125, 2), "0.13"}, {FormatFixed(-0.125, 2), "-0.13"},
        {FormatFixed(99.95, 1), "100.0"},  {FormatFixed(1.15f, 1), "1.2"},  {FormatFixed(7.0, 0), "7"},
        {FormatFixed(0.5, -3), "1"},       {FormatFixed(0.0, 3), "0.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.result, c.expected);
    }
}

// A locale whose decimal separator is a comma, for hosts without a comma locale installed.
class CommaNumpunct : public std::numpunct<char> {
protected:
    char do_decimal_point() const override { return ','; }
};

TEST(Format, IgnoresACommaDecimalLocale) {
    std::locale previousGlobal = std::locale::global(std::locale(std::locale::classic(), new CommaNumpunct));
    std::string previousNumeric = std::setlocale(LC_NUMERIC, nullptr);
    bool commaC = false;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8", "ru_RU.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name) != nullptr) {
            commaC = true;
            break;
        }
    }

    std::ostringstream stream;
    stream << 1.5;
    std::string viaStream = stream.str();
    std::string formatted = Format("{0:F1} {1} {2}", 2.25, 0.5f, 3.75);
    std::string fixed = FormatFixed(1.5, 1);
    char viaC[32];
    std::snprintf(viaC, sizeof viaC, "%.1f", 1.5);

    std::setlocale(LC_NUMERIC, previousNumeric.c_str());
    std::locale::global(previousGlobal);

    // The stream shows the comma locale is in force, so the checks below mean something.
    EXPECT_EQ(viaStream, "1,5");
    if (commaC) {
        EXPECT_STREQ(viaC, "1,5");
    }
    EXPECT_EQ(formatted, "2.3 0.5 3.75");
    EXPECT_EQ(fixed, "1.5");
}

} // namespace
} // namespace Platform

TEST(Format, LetterCaseIsFoldedForAsciiLettersOnly) {
    EXPECT_EQ(Platform::ToLowerAscii("Bearer E100 Ünïcode 9-_"), "bearer e100 Ünïcode 9-_");
    EXPECT_TRUE(Platform::EqualsIgnoringCase("Content-Type", "content-TYPE"));
    EXPECT_FALSE(Platform::EqualsIgnoringCase("Content-Type", "Content-Typ"));
    EXPECT_FALSE(Platform::EqualsIgnoringCase("É", "é")) << "only ASCII letters fold";
}
