// The SPICE deck of "Copia la netlist SPICE" and `velunor-calc --spice`: the whole deck of the
// start example, then the shape of the subcircuit for wires, inductors and equal resistances.

#include "report/design_report.h"
#include "tests/support/text_or_reason.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

using namespace velunor;

namespace {

// Builds SPICE decks from typed field texts with report::netlist and compares them as text. One
// test fixes a complete deck, and the shape cases then reduce decks to their element lines to
// check how nodes and components change with the signs and zeros of the input. Further tests look
// for single lines, namely the title, the no-network remark and the analysis frequency. The last
// group covers inputs for which the result holds a message instead of a deck.
TEST(NetlistTest, StartExampleDeck)
{
    const report::TextOrReason deck = report::netlist({"50", "30", "100", "70", "1"});
    ASSERT_TRUE(test::hasText(deck));
    // The network uses the five digits shown to the user, so 530.52E+01 pF becomes 5.3052E-09,
    // while the generator and load reactances keep full precision: 30/(2π·10^6) =
    // 4.774648292756861e-06 H. The simulation thus measures the network as displayed against exact
    // terminations.
    EXPECT_EQ(test::textOf(deck),
        "* Velunor: rete adattatrice a pi greco, Re(Zs) = 50 ohm, Im(Zs) = 30 ohm, Re(ZL) = 100 "
        "ohm, Im(ZL) = 70 ohm, f = 1 MHz\n"
        "\n"
        "* Dal morsetto del generatore (gen) a quello del carico (load); massa 0\n"
        ".subckt velunor_match gen load\n"
        "* -Im(Zs): condensatore in serie da 530.52E+01 pF\n"
        "CZS gen n1 5.3052E-09\n"
        "* C in parallelo da 225.08E+01 pF\n"
        "C1 n1 0 2.2508E-09\n"
        "* L in serie da 112.54E-01 uH\n"
        "L1 n1 n2 1.1254E-05\n"
        "* C in parallelo da 225.08E+01 pF\n"
        "C2 n2 0 2.2508E-09\n"
        "* -Im(ZL): condensatore in serie da 227.36E+01 pF\n"
        "CZL n2 load 2.2736E-09\n"
        ".ends velunor_match\n"
        "\n"
        "* Generatore: Re(Zs) in serie con la reattanza Im(Zs) a f, sorgente AC da 1 V\n"
        "VS src 0 DC 0 AC 1\n"
        "RGEN src g1 50\n"
        "LGEN g1 gen 4.774648292756861e-06\n"
        "XMATCH gen load velunor_match\n"
        "* Carico: Re(ZL) in serie con la reattanza Im(ZL) a f\n"
        "RLOAD load l1 100\n"
        "LLOAD l1 0 1.1140846016432674e-05\n"
        "\n"
        "* Analisi AC alla frequenza f; il circuito è lineare, senza punto di lavoro\n"
        ".options noopac\n"
        ".ac lin 1 1e+06 1e+06\n"
        ".control\n"
        "run\n"
        "* Zin al morsetto gen, e la perdita di ritorno -20 log10|G| con G = (Zin - Zs*) / (Zin + "
        "Zs)\n"
        "let zin = v(gen) / (-i(vs))\n"
        "let zs = (v(src) - v(gen)) / (-i(vs))\n"
        "let gamma = (zin - (real(zs) - j(imag(zs)))) / (zin + zs)\n"
        "set numdgt=12\n"
        "print real(zin) imag(zin)\n"
        "if mag(gamma) > 0\n"
        "  let rl_db = -db(gamma)\n"
        "  print rl_db\n"
        "else\n"
        "  echo rl_db = inf\n"
        "end\n"
        "quit 0\n"
        ".endc\n"
        ".end\n");
}

// The element lines of a deck: every line that is not a comment, a dot command or empty, from
// the subcircuit to the load.
std::vector<std::string> elementLines(const std::string &deck)
{
    std::vector<std::string> lines;
    std::istringstream in(deck);
    for (std::string line; std::getline(in, line);) {
        // The lines of the control block, such as "run" and "let", start with neither a dot nor an
        // asterisk and would pass for elements, so reading ends at the analysis command that
        // precedes them.
        if (line.starts_with(".ac"))
            break;
        // For an empty line line[0] is the null character, which is neither of the two markers, so
        // without the empty() test blank lines would be collected too.
        if (!line.empty() && line[0] != '*' && line[0] != '.')
            lines.push_back(line);
    }
    return lines;
}

// elements lists the expected lines in deck order and with exact spacing: first the subcircuit,
// then source, generator, network call and load.
struct ShapeCase
{
    const char *name;
    input::FieldTexts texts;
    std::vector<std::string> elements;
};

// The case's name, for the test listing.
void PrintTo(const ShapeCase &c, std::ostream *os)
{
    *os << c.name;
}

// A positive imaginary part gives a capacitor in the network and an inductor in the termination,
// and a negative one the reverse. A zero part gives no element, and its inner node disappears, so
// C1 connects to gen instead of n1. With equal resistances and two zero parts nothing would join
// gen and load, so a 0 V source does. In the last case 1E-110 MHz scales 5.3052E-09 by 10^110 to
// 5.3052E+101, which checks exponents of three digits.
const ShapeCase shapeCases[] = {
    {"inductor_branches", {"50", "-30", "100", "-70", "1"},
        {"LZS gen n1 4.7746E-06", "C1 n1 0 2.2508E-09", "L1 n1 n2 1.1254E-05", "C2 n2 0 2.2508E-09",
            "LZL n2 load 1.1141E-05", "VS src 0 DC 0 AC 1", "RGEN src g1 50",
            "CGEN g1 gen 5.305164769729845e-09", "XMATCH gen load velunor_match",
            "RLOAD load l1 100", "CLOAD l1 0 2.2736420441699333e-09"}},
    {"zero_imaginary_parts_are_wires", {"50", "0", "100", "0", "1"},
        {"C1 gen 0 2.2508E-09", "L1 gen load 1.1254E-05", "C2 load 0 2.2508E-09",
            "VS src 0 DC 0 AC 1", "RGEN src gen 50", "XMATCH gen load velunor_match",
            "RLOAD load 0 100"}},
    // One canceller a wire and the pi kept: the pi's node is the wire's other end.
    {"load_wire_pi_kept", {"50", "30", "100", "0", "1"},
        {"CZS gen n1 5.3052E-09", "C1 n1 0 2.2508E-09", "L1 n1 load 1.1254E-05",
            "C2 load 0 2.2508E-09", "VS src 0 DC 0 AC 1", "RGEN src g1 50",
            "LGEN g1 gen 4.774648292756861e-06", "XMATCH gen load velunor_match",
            "RLOAD load 0 100"}},
    {"generator_wire_pi_kept", {"50", "0", "100", "70", "1"},
        {"C1 gen 0 2.2508E-09", "L1 gen n2 1.1254E-05", "C2 n2 0 2.2508E-09",
            "CZL n2 load 2.2736E-09", "VS src 0 DC 0 AC 1", "RGEN src gen 50",
            "XMATCH gen load velunor_match", "RLOAD load l1 100",
            "LLOAD l1 0 1.1140846016432674e-05"}},
    {"mixed_14MHz", {"75", "-20", "300", "45", "14.2"},
        {"LZS gen n1 2.2416E-07", "C1 n1 0 7.4721E-11", "L1 n1 n2 1.6812E-06", "C2 n2 0 7.4721E-11",
            "CZL n2 load 2.4907E-10", "VS src 0 DC 0 AC 1", "RGEN src g1 75",
            "CGEN g1 gen 5.604047291968145e-10", "XMATCH gen load velunor_match",
            "RLOAD load l1 300", "LLOAD l1 0 5.043642562771331e-07"}},
    {"equal_resistances_no_pi", {"50", "30", "50", "70", "1"},
        {"CZS gen n1 5.3052E-09", "CZL n1 load 2.2736E-09", "VS src 0 DC 0 AC 1", "RGEN src g1 50",
            "LGEN g1 gen 4.774648292756861e-06", "XMATCH gen load velunor_match",
            "RLOAD load l1 50", "LLOAD l1 0 1.1140846016432674e-05"}},
    {"equal_resistances_generator_wire", {"50", "0", "50", "70", "1"},
        {"CZL gen load 2.2736E-09", "VS src 0 DC 0 AC 1", "RGEN src gen 50",
            "XMATCH gen load velunor_match", "RLOAD load l1 50",
            "LLOAD l1 0 1.1140846016432674e-05"}},
    {"equal_resistances_load_wire", {"50", "30", "50", "0", "1"},
        {"CZS gen load 5.3052E-09", "VS src 0 DC 0 AC 1", "RGEN src g1 50",
            "LGEN g1 gen 4.774648292756861e-06", "XMATCH gen load velunor_match",
            "RLOAD load 0 50"}},
    {"equal_resistances_two_wires", {"50", "0", "50", "0", "1"},
        {"VWIRE gen load 0", "VS src 0 DC 0 AC 1", "RGEN src gen 50",
            "XMATCH gen load velunor_match", "RLOAD load 0 50"}},
    {"three_digit_exponent", {"50", "30", "100", "70", "1E-110"},
        {"CZS gen n1 5.3052E+101", "C1 n1 0 2.2508E+101", "L1 n1 n2 1.1254E+105",
            "C2 n2 0 2.2508E+101", "CZL n2 load 2.2736E+101", "VS src 0 DC 0 AC 1",
            "RGEN src g1 50", "LGEN g1 gen 4.77464829275686e+104", "XMATCH gen load velunor_match",
            "RLOAD load l1 100", "LLOAD l1 0 1.1140846016432673e+105"}},
};

class NetlistShapeTest : public testing::TestWithParam<ShapeCase>
{
};

TEST_P(NetlistShapeTest, ElementsBetweenGeneratorAndLoad)
{
    const ShapeCase &c = GetParam();
    const report::TextOrReason deck = report::netlist(c.texts);
    // The assertion stops the test before textOf is asked for a deck that is not there, and prints
    // the reason given instead.
    ASSERT_TRUE(test::hasText(deck)) << test::reasonOf(deck);
    EXPECT_EQ(elementLines(test::textOf(deck)), c.elements);
}

// The name member becomes the suffix of the test name, so each case needs its own, made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Designs, NetlistShapeTest, testing::ValuesIn(shapeCases),
    [](const auto &row) { return std::string(row.param.name); });

TEST(NetlistTest, EqualResistancesSayNoNetworkIsNeeded)
{
    const report::TextOrReason deck = report::netlist({"50", "30", "50", "70", "1"});
    ASSERT_TRUE(test::hasText(deck));
    // The newlines on both sides and the leading asterisk make sure that the message is a complete
    // comment line. Without the asterisk SPICE would read it as an element.
    EXPECT_NE(
        test::textOf(deck).find("\n* Non è necessaria la rete adattatrice, basta collegare "
                                "direttamente il generatore al carico compensando solo le parti "
                                "immaginarie\n"),
        std::string::npos);
}

TEST(NetlistTest, AnalysisAtTheDesignFrequencyInHertz)
{
    const report::TextOrReason deck = report::netlist({"75", "-20", "300", "45", "14.2"});
    ASSERT_TRUE(test::hasText(deck));
    // Start and stop are equal with one point, so the analysis runs at the design frequency alone.
    // The frequency is written in its shorter form: 14200000 is no longer than 1.42e+07 and stays
    // plain, whereas 1 MHz becomes 1e+06 in the start example.
    EXPECT_NE(test::textOf(deck).find("\n.ac lin 1 14200000 14200000\n"), std::string::npos);
    // SPICE takes the first line of a deck as its title, so the description has to be at the very
    // start, not merely somewhere in the text.
    EXPECT_TRUE(
        test::textOf(deck).starts_with("* Velunor: rete adattatrice a pi greco, Re(Zs) = 75 ohm, "
                                       "Im(Zs) = -20 ohm, Re(ZL) = 300 ohm, Im(ZL) = 45 ohm, f = "
                                       "14.2 MHz\n"));
}

// One input without a deck, with the complete message expected in its place.
struct NoDeckCase
{
    const char *name;
    input::FieldTexts texts;
    const char *message;
};

// The case's name, for the test listing.
void PrintTo(const NoDeckCase &c, std::ostream *os)
{
    *os << c.name;
}

// The cases fail at different stages. Resistances of -50 and -100 have a positive product, 5000,
// so they pass the limit that 0 · 100 breaks and are turned down as unbuildable instead. 1E303 MHz
// is 10^309 Hz, beyond the largest double of about 1.8·10^308. In the last two, 10^-300 Ω over
// 2π·10^306 Hz is about 10^-607 H, far below the smallest double, once for each termination.
const NoDeckCase noDeckCases[] = {
    {"negative_frequency", {"50", "30", "100", "70", "-1"},
        "La frequenza f è negativa: gli elementi mostrati hanno valori negativi e non formano un "
        "circuito realizzabile."},
    {"negative_resistances", {"-50", "30", "-100", "70", "1"},
        "Le parti reali Re(Zs) e Re(ZL) sono negative: un generatore e un carico con resistenza "
        "negativa non formano un circuito realizzabile."},
    {"refused_field", {"50", "3 0", "100", "70", "1"},
        "Errore di inserimento dati per la parte immaginaria dell'impedenza interna del generatore "
        "Im(Zs). Puoi scrivere soltanto numeri razionali con il punto come separatore decimale, "
        "anche in forma esponenziale e senza spazi vuoti tra i caratteri. Ad es: 1.23 , 1E-5 , "
        "5E3"},
    {"limit", {"0", "30", "100", "70", "1"},
        "Il prodotto Re(Zs) · Re(ZL) deve essere maggiore di zero: le due parti reali devono "
        "essere diverse da zero e dello stesso segno."},
    {"frequency_beyond_hertz", {"50", "30", "100", "70", "1E303"},
        "I dati inseriti danno valori fuori dall'intervallo dei numeri calcolabili. Controlla gli "
        "ordini di grandezza."},
    // The generator's inductance, 1e-300 ohm at 1e300 MHz, is 0 henry in a double: a deck
    // with a zero-valued terminal element describes another circuit.
    {"generator_inductance_underflows_to_zero", {"50", "1e-300", "100", "70", "1e300"},
        "I dati inseriti danno valori fuori dall'intervallo dei numeri calcolabili. Controlla gli "
        "ordini di grandezza."},
    {"load_inductance_underflows_to_zero", {"50", "30", "100", "1e-300", "1e300"},
        "I dati inseriti danno valori fuori dall'intervallo dei numeri calcolabili. Controlla gli "
        "ordini di grandezza."},
};

class NoDeckTest : public testing::TestWithParam<NoDeckCase>
{
};

// The input must produce no text at all, not a partial deck, and the reason must match to the last
// character.
TEST_P(NoDeckTest, GivesTheMessageInstead)
{
    const NoDeckCase &c = GetParam();
    const report::TextOrReason deck = report::netlist(c.texts);
    EXPECT_FALSE(test::hasText(deck));
    EXPECT_EQ(test::reasonOf(deck), c.message);
}

INSTANTIATE_TEST_SUITE_P(Designs, NoDeckTest, testing::ValuesIn(noDeckCases),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
