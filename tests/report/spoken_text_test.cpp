// What a screen reader is given for the texts the windows show: numbers with the decimal comma,
// units and ranges in words, the digits as shown.

#include "report/spoken_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace velunor::report {
namespace {

struct Case
{
    const char *shown;
    const char *spoken;
};

// The case's shown text, for a failure's report and the test's name, in ASCII: every other byte
// as its hexadecimal escape.
void PrintTo(const Case &c, std::ostream *out)
{
    constexpr const char *hex = "0123456789abcdef";
    *out << '"';
    for (const char *p = c.shown; *p; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        if (byte >= 0x20 && byte < 0x7f)
            *out << *p;
        else
            *out << "\\x" << hex[byte >> 4] << hex[byte & 15];
    }
    *out << '"';
}

class SpokenTextTest : public testing::TestWithParam<Case>
{
};

TEST_P(SpokenTextTest, ReadsAsAnItalianVoiceSaysIt)
{
    EXPECT_EQ(spokenText(GetParam().shown), GetParam().spoken);
}

INSTANTIATE_TEST_SUITE_P(Texts, SpokenTextTest,
    testing::Values(
        // The decimal comma and the unit in words.
        Case {"11.254 \u00b5H", "11,254 microhenry"}, Case {"11.254 \u03bcH", "11,254 microhenry"},
        Case {"47.5 pF", "47,5 picofarad"}, Case {"2.2 nH", "2,2 nanohenry"},
        Case {"27.30 dB", "27,30 decibel"}, Case {"455.3 kHz", "455,3 kilohertz"},
        Case {"1000 GHz", "1000 gigahertz"}, Case {"457 Hz", "457 hertz"},
        Case {"99.15 %", "99,15 per cento"}, Case {"5%", "5 per cento"},
        // A range: the dash is "da … a …".
        Case {"0.7947\u20131.347 MHz", "da 0,7947 a 1,347 megahertz"},
        Case {"banda a 10 dB: 14.1954\u201314.2047 MHz, larghezza 9.36 kHz, Q caricato 1514",
            "banda a 10 decibel: da 14,1954 a 14,2047 megahertz, larghezza 9,36 kilohertz, Q "
            "caricato "
            "1514"},
        Case {"banda a 20 dB: oltre l'intervallo \u2013 14.2 MHz",
            "banda a 20 decibel: oltre l'intervallo a 14,2 megahertz"},
        // The notation of the result boxes: an exponent of zero is not spoken.
        Case {"161.43E+00", "161,43"}, Case {"477.46E-09", "477,46 per dieci alla meno 9"},
        Case {"-1.50E+03", "meno 1,50 per dieci alla 3"}, Case {"1e+300", "1 per dieci alla 300"},
        // An impedance: the sign between its parts, the j, the minus of a value.
        Case {"Zs = 50 + j30 \u03a9", "Zs = 50 più j 30 ohm"},
        Case {"75 \u2212 j20 \u03a9", "75 meno j 20 ohm"},
        // The response window's title: a part of zero and the comma after the unit.
        Case {"Zs = 50 + j0 \u03a9, ZL = 200 + j100 \u03a9, f = 14 MHz",
            "Zs = 50 più j 0 ohm, ZL = 200 più j 100 ohm, f = 14 megahertz"},
        Case {"12.5 \u2212 j1.5 \u03a9", "12,5 meno j 1,5 ohm"},
        Case {"\u22123.5 dB", "meno 3,5 decibel"},
        // The unit of a quantity, after its name.
        Case {"C, pF", "C, picofarad"},
        Case {"Induttore per -Im(Zs), \u00b5H", "Induttore per -Im(Zs), microhenry"},
        // What is not a number with a unit is left as it is.
        Case {"E24", "E24"}, Case {"Re(Zs), ohm", "Re(Zs), ohm"},
        Case {
            "Serie dei condensatori: Valori calcolati", "Serie dei condensatori: Valori calcolati"},
        Case {"adattamento perfetto", "adattamento perfetto"},
        Case {"f = 1 MHz.", "f = 1 megahertz."}, Case {"H", "H"}, Case {"", ""}));

TEST(SpokenRangeTest, EachEdgeToItsDigitsInTheUnitOfTheLarger)
{
    // The plot's view after a zoom: the edges to four digits, not their every digit.
    EXPECT_EQ(spokenRange(0.574349177498517, 0.9, 4), "da 574,3 a 900,0 kilohertz");
    EXPECT_EQ(spokenRange(0.5743, 1.02, 4), "da 0,5743 a 1,020 megahertz");
    EXPECT_EQ(spokenRange(950, 1214, 4), "da 0,9500 a 1,214 gigahertz");
}

} // namespace
} // namespace velunor::report
