// The texts of a chosen network and of the comparison: the readings of --q, --network and
// --rank, the least Q as the message writes it, the JSON object's keys and values against the
// closed forms worked out here by hand, the plain lines, the order of the candidates.

#include "report/network_report.h"
#include "tests/support/text_or_reason.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

using namespace velunor;

namespace {

using Json = nlohmann::json;
using Z = std::complex<double>;
using calc::Topology;
using calc::Variant;

// The program designs every network with the seed's π, as the Parts' design gives it.
constexpr double designPi = 3.141592654;

// The five texts are Re(Zs), Im(Zs), Re(ZL), Im(ZL) in ohms and f in MHz, in that order. They stay
// texts because the report functions take the fields as typed.
const input::FieldTexts hfOutput {"12.5", "0", "50", "0", "14"};
const input::FieldTexts startExample {"50", "30", "100", "70", "1"};
const input::FieldTexts shortWhip {"50", "0", "4", "-800", "1.85"};

// Evaluates the texts, writes the JSON, parses it back and hands over its "network" object. The
// flag starts false, so the check shows that the call itself set it. The check is not fatal: on a
// refused network the caller still gets an object, one that holds a reason.
Json networkOf(const input::FieldTexts &texts, report::NetworkChoice choice)
{
    bool made = false;
    const Json object = Json::parse(
        report::networkJson(texts, report::evaluate(texts), choice, calc::BuildOptions {}, made));
    EXPECT_TRUE(made);
    return object.at("network");
}

// The transducer gain of a ladder listed in the JSON object, by an ABCD cascade written here:
// the terminals modelled at fx as a resistance and the L or C that gives their reactance at f.
double gainDb(const Json &elements, Z zs, Z zl, double f, double fx)
{
    // Angular frequency at fx, from MHz. It has to use the design's own π: the element values were
    // divided by it, and another π would shift each reactance slightly.
    const double w = 2 * designPi * fx * 1e6;
    const auto terminal = [&](Z z) {
        // A positive reactance is an inductance and grows with frequency; a negative one is a
        // capacitance and shrinks. So 70 Ω at 1 MHz becomes 140 Ω at 2 MHz, while -800 Ω becomes
        // -400 Ω. Zero takes the second branch and stays zero.
        const double x = z.imag() > 0 ? z.imag() * fx / f : z.imag() * f / fx;
        return Z(z.real(), x);
    };
    // The cascade starts as the identity matrix, a plain through connection. The elements are
    // listed from generator to load, so multiplying on the right keeps their physical order.
    Z a = 1;
    Z b = 0;
    Z c = 0;
    Z d = 1;
    for (const Json &e : elements) {
        const double value = e.at("value").get<double>();
        const Z impedance = e.at("kind") == "capacitor" ? Z(0, -1 / (w * value)) : Z(0, w * value);
        // Multiply on the right by the element's matrix.
        if (e.at("position") == "series") {
            // A series element's matrix is [1 Z; 0 1], so the first column (a, c) stays as it is
            // and can be read while b and d are updated.
            b += a * impedance;
            d += c * impedance;
        } else {
            // A shunt element's matrix is [1 0; 1/Z 1], which changes a and c from b and d and
            // leaves the second column alone.
            a += b / impedance;
            c += d / impedance;
        }
    }
    const Z s = terminal(zs);
    const Z l = terminal(zl);
    // Load current for a source of 1 V behind s. The load takes |I|² Re(l) and the source can give
    // at most 1/(4 Re(s)), hence the factor 4 in the ratio. With no elements and 50 Ω at both ends
    // the current is 1/100 A and the ratio 4·50·50/10000 = 1, or 0 dB.
    const Z current = 1.0 / (a * l + b + s * (c * l + d));
    return 10 * std::log10(4 * s.real() * l.real() * std::norm(current));
}

// Impedance the generator sees at the design frequency. The load is used as given because no other
// frequency is involved, unlike in gainDb.
Z inputImpedance(const Json &elements, Z zl, double f)
{
    const double w = 2 * designPi * f * 1e6;
    Z z = zl;
    // Goes from the load back to the generator, the reverse of the listed order, since each
    // element combines with what already lies behind it.
    for (auto e = elements.rbegin(); e != elements.rend(); ++e) {
        const double value = e->at("value").get<double>();
        const Z x = e->at("kind") == "capacitor" ? Z(0, -1 / (w * value)) : Z(0, w * value);
        // A series element adds its impedance; a shunt one adds its admittance, so neither z nor x
        // may be zero there.
        z = e->at("position") == "series" ? z + x : 1.0 / (1.0 / z + 1.0 / x);
    }
    return z;
}

TEST(NetworkQTest, LeastQWrittenSoThatItIsAccepted)
{
    // √3 = 1.7320508…: written 1.74, the two decimals rounded up.
    EXPECT_EQ(report::minimumQText(std::sqrt(3.0)), "1.74");
    // The message carries the rounded text, not the exact root: a user who types 1.74 back gets a
    // network, whereas 1.73 would be refused again.
    EXPECT_EQ(report::minimumQMessage(std::sqrt(3.0)), "Q deve essere almeno 1.74 per questa rete");
    EXPECT_EQ(report::minimumQText(2.0), "2.00");
    EXPECT_EQ(report::minimumQText(0.0), "0.00");
    EXPECT_EQ(report::minimumQText(56.5685), "56.57");
    // Whatever the minimum, the number written is not below it.
    for (const double m : {0.001, 1.0000001, 1.73, 1.7300000000000002, 3.385, 99.999})
        EXPECT_GE(std::stod(report::minimumQText(m)), m) << m;
}

TEST(NetworkQTest, ReadingsOfTheOptions)
{
    // A value that none of the texts below contains, so a refusal that wrote to q would show.
    double q = 7;
    EXPECT_EQ(
        report::readNetworkQ("0", q), "Il Q della rete deve essere maggiore di zero, non \"0\".");
    EXPECT_EQ(
        report::readNetworkQ("-3", q), "Il Q della rete deve essere maggiore di zero, non \"-3\".");
    EXPECT_EQ(report::readNetworkQ("dieci", q),
        "Il Q della rete deve essere un numero maggiore di zero; \"dieci\" non è un numero.");
    // An infinity, an empty text and a number with trailing letters are refused too; only the
    // presence of a message is checked, not its wording.
    EXPECT_TRUE(report::readNetworkQ("inf", q).has_value());
    EXPECT_TRUE(report::readNetworkQ("", q).has_value());
    EXPECT_TRUE(report::readNetworkQ("10x", q).has_value());
    // Six refusals later q still has its first value: a refused text leaves the output alone, and
    // no message means that it was read.
    EXPECT_EQ(q, 7);
    EXPECT_FALSE(report::readNetworkQ("12.5", q).has_value());
    EXPECT_EQ(q, 12.5);

    // Starts from another topology than the one read, so the assignment is visible. The rank below
    // does the same.
    Topology t = Topology::Seed;
    EXPECT_FALSE(report::readTopology("t", t).has_value());
    EXPECT_EQ(t, Topology::T);
    EXPECT_EQ(report::readTopology("ladder2", t),
        "Rete sconosciuta: \"ladder2\"; le reti sono seed, l, pi e t.");
    report::NetworkRank rank = report::NetworkRank::Harmonics;
    EXPECT_FALSE(report::readRank("parts", rank).has_value());
    EXPECT_EQ(rank, report::NetworkRank::Parts);
    // The names are case-sensitive: "parts" is read, "Parts" is refused.
    EXPECT_TRUE(report::readRank("Parts", rank).has_value());
}

TEST(NetworkQTest, DefaultQIsTenOrTheLeastWhereHigher)
{
    const report::Evaluation hf = report::evaluate(hfOutput);
    // The least Q here is √(50/12.5 − 1) = √3, well under 10, so the default stands.
    EXPECT_EQ(report::designQ(Topology::Pi, report::terminalsOf(hf), std::nullopt), 10);
    // The whip's parallel-equivalent resistance is (4² + 800²)/4 = 160004 Ω: √(160004/50 − 1).
    const report::Evaluation whip = report::evaluate(shortWhip);
    // The root is 56.5604, which rounding to nearest would write as 56.56, below the minimum.
    // Rounded up it is 56.57, and the default must be a Q that the design accepts.
    EXPECT_EQ(report::designQ(Topology::Pi, report::terminalsOf(whip), std::nullopt), 56.57);
    // The T's outer arms are in series with the terminals, so the whip's 4 Ω counts as it is:
    // √(50/4 − 1) is about 3.39, and 10 is enough.
    EXPECT_EQ(report::designQ(Topology::T, report::terminalsOf(whip), std::nullopt), 10);
}

// The pi of Q 10 between 12.5 Ω and 50 Ω at 14 MHz, by hand: at the 50 Ω side |B| = Q/50 =
// 0.2 S; Rv = 50/101; at the 12.5 Ω side Q1 = √(12.5/Rv − 1) = √24.25, |B1| = Q1/12.5; the series
// arm X = Rv (Q + Q1).
TEST(NetworkJsonTest, PiOfQTenMatchesTheClosedForm)
{
    const Json n = networkOf(hfOutput, {Topology::Pi, Variant::LowPass, 10});
    const double w = 2 * designPi * 14e6;
    const double rv = 50.0 / 101;
    const double q1 = std::sqrt(24.25);
    EXPECT_EQ(n.at("topology"), "pi");
    EXPECT_EQ(n.at("variant"), "lowpass");
    EXPECT_EQ(n.at("q"), 10);
    const Json &e = n.at("elements");
    // Fatal, because the loop below indexes three elements.
    ASSERT_EQ(e.size(), 3u);
    // Farads and henries from generator to load: about 4.479 nF, 83.99 nH and 2.274 nF. A
    // susceptance divided by w gives a capacitance, a reactance divided by w an inductance.
    const double expected[] = {q1 / 12.5 / w, rv * (10 + q1) / w, 0.2 / w};
    const char *kinds[] = {"capacitor", "inductor", "capacitor"};
    const char *positions[] = {"shunt", "series", "shunt"};
    for (std::size_t i = 0; i < 3; ++i) {
        // The tolerance is scaled by the value. A bare 1e-12 would let a capacitor be wrong by a
        // whole picofarad.
        EXPECT_NEAR(e[i].at("value").get<double>(), expected[i], 1e-12 * expected[i]) << i;
        EXPECT_EQ(e[i].at("kind"), kinds[i]);
        EXPECT_EQ(e[i].at("position"), positions[i]);
    }
    EXPECT_EQ(e[0].at("name"), "C1");
    EXPECT_EQ(e[1].at("name"), "L1");
    // The texts as a parts list writes them.
    EXPECT_EQ(e[2].at("text"),
        report::partsListValue(
            e[2].at("value").get<double>() * 1e12, calc::ElementKind::Capacitor));
    EXPECT_TRUE(e[1].at("text").get<std::string>().ends_with(" nH"));
    // Measured outside the project: −32.8 dB at 2f and −44.9 dB at 3f.
    const Json &h = n.at("harmonics");
    // Index i holds harmonic i + 2, so the four entries run from 2f to 5f.
    ASSERT_EQ(h.size(), 4u);
    EXPECT_EQ(h[0].at("n"), 2);
    EXPECT_NEAR(h[0].at("gain_db").get<double>(), -32.8, 0.05);
    EXPECT_NEAR(h[1].at("gain_db").get<double>(), -44.9, 0.1);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(h[i].at("gain_db").get<double>(),
            gainDb(e, 12.5, 50, 14, 14.0 * static_cast<double>(i + 2)), 1e-9)
            << "n = " << i + 2;
    EXPECT_EQ(n.at("parts"), 3);
    // 150 dB means |Γ| below about 3.2e-8, which needs element values carried with far more digits
    // than a parts list shows.
    EXPECT_GT(n.at("return_loss_db").get<double>(), 150);
    // The loaded Q is f over the 3 dB width.
    const Json &band = n.at("band_3db_mhz");
    EXPECT_NEAR(n.at("loaded_q").get<double>(),
        14 / (band[1].get<double>() - band[0].get<double>()), 1e-12);
    // The bands nest: a stricter return loss gives a narrower band. One check takes the lower
    // edges of the 3 dB and 10 dB bands, the next the upper edges of the 20 dB and 10 dB ones.
    EXPECT_LT(band[0].get<double>(), n.at("band_10db_mhz")[0].get<double>());
    EXPECT_LT(n.at("band_20db_mhz")[1].get<double>(), n.at("band_10db_mhz")[1].get<double>());
}

TEST(NetworkJsonTest, ElementsRebuiltMatchAtF)
{
    struct Case
    {
        input::FieldTexts texts;
        report::NetworkChoice choice;
    };
    // The L choices give no Q, because the two terminals fix it. The whip's pi asks for 60, since
    // its least is 56.57 and a smaller Q would give a reason and no elements to rebuild.
    const Case cases[] = {
        {startExample, {Topology::T, Variant::HighPass, 4}},
        {startExample, {Topology::L, Variant::LowPass, {}}},
        {shortWhip, {Topology::L, Variant::HighPass, {}}},
        {shortWhip, {Topology::Pi, Variant::LowPass, 60}},
        {{"3", "0", "50", "0", "7.1"}, {Topology::Pi, Variant::LowPass, 12}},
    };
    for (const Case &c : cases) {
        const Json n = networkOf(c.texts, c.choice);
        const report::Evaluation e = report::evaluate(c.texts);
        const Z zs(e.inputs.reZs, e.inputs.imZs);
        const Z zl(e.inputs.reZL, e.inputs.imZL);
        const Z zin = inputImpedance(n.at("elements"), zl, e.inputs.frequencyMHz);
        // A match means the conjugate: a generator of 50 + 30j Ω must see 50 − 30j Ω. The bound is
        // relative to |Zs|, and the values have been through the JSON text, so it also shows that
        // their digits survive.
        EXPECT_LT(std::abs(zin - std::conj(zs)), 1e-8 * std::abs(zs)) << n.dump();
    }
}

TEST(NetworkJsonTest, PlainKeysStayTheSeedsAndTheNetworkComesLast)
{
    const report::Evaluation e = report::evaluate(startExample);
    bool made = false;
    const Json object = Json::parse(
        report::networkJson(startExample, e, {Topology::Seed, Variant::LowPass, {}}, {}, made));
    const Json plain = Json::parse(report::json(startExample, e));
    // Erased from a copy, because the original's network is read further down. What remains must
    // equal the plain report, key for key.
    Json withoutNetwork = object;
    withoutNetwork.erase("network");
    EXPECT_EQ(withoutNetwork, plain);
    const Json &n = object.at("network");
    EXPECT_EQ(n.at("topology"), "seed");
    EXPECT_TRUE(n.at("q").is_null());
    // The seed's five elements with their own names, the values shown.
    ASSERT_EQ(n.at("elements").size(), 5u);
    EXPECT_EQ(n.at("elements")[0].at("name"), "-Im(Zs)");
    EXPECT_EQ(n.at("elements")[1].at("name"), "C (lato generatore)");
    // 2250.8 pF and 11.254 µH in base units: the seed's network is built from the five digits
    // shown, not from unrounded values.
    EXPECT_DOUBLE_EQ(n.at("elements")[1].at("value").get<double>(), 2250.8e-12);
    EXPECT_DOUBLE_EQ(n.at("elements")[2].at("value").get<double>(), 11.254e-6);
}

// The flag starts true, so the call must clear it. Q 1.73 lies just under √3 = 1.73205, the
// closest two-decimal value that is refused. Comparing the whole object also shows that no
// elements or figures go with the reason.
TEST(NetworkJsonTest, QBelowTheLeastIsTheNetworksReason)
{
    const report::Evaluation e = report::evaluate(hfOutput);
    bool made = true;
    const Json object = Json::parse(
        report::networkJson(hfOutput, e, {Topology::T, Variant::LowPass, 1.73}, {}, made));
    EXPECT_FALSE(made);
    EXPECT_EQ(object.at("network"),
        Json({{"topology", "t"}, {"variant", "lowpass"}, {"q", 1.73},
            {"reason", "Q deve essere almeno 1.74 per questa rete"}}));
}

TEST(NetworkSummaryTest, LinesOfAPi)
{
    const report::TextOrReason text
        = report::networkSummary(hfOutput, {Topology::Pi, Variant::LowPass, 10}, {});
    ASSERT_TRUE(test::hasText(text));
    const std::string s = test::textOf(text);
    EXPECT_TRUE(s.starts_with("Re(Zs)\t12.5\t[Ω]\nIm(Zs)\t0\t[Ω]\nRe(ZL)\t50\t[Ω]\nIm(ZL)\t0\t[Ω]\n"
                              "f\t14\t[MHz]\nRete\tpi passa-basso, Q 10\nC1 in parallelo\t"))
        << s;
    // Only the leading digits are matched, leaving the unit and the further digits free.
    EXPECT_NE(s.find("\nL1 in serie\t83.99"), std::string::npos) << s;
    EXPECT_NE(
        s.find("\nGuadagno a 2f\t-32.82\t[dB]\nGuadagno a 3f\t-44.85\t[dB]\n"), std::string::npos)
        << s;
    // The half-power band (|Γ|² = 1/2) of these elements by an independent root finder:
    // 12.9228 to 14.8739 MHz, Q 14 / 1.9511 = 7.175.
    EXPECT_NE(s.find("\nBanda a 3 dB\t12.92–14.87\t[MHz]\n"), std::string::npos) << s;
    EXPECT_NE(s.find("\nQ caricato (f / larghezza a 3 dB)\t7.18\n"), std::string::npos) << s;
    EXPECT_TRUE(s.ends_with("\nComponenti\t3\n")) << s;
}

TEST(NetworkSummaryTest, SeedKeepsItsPlainLinesThenItsFigures)
{
    const std::string plain = test::textOf(report::summary(startExample));
    const std::string s = test::textOf(report::networkSummary(startExample, {}, {}));
    // Fatal, because the substr below needs a text at least as long as the plain one.
    ASSERT_TRUE(s.starts_with(plain)) << s;
    EXPECT_TRUE(
        s.substr(plain.size()).starts_with("Rete\tpi del progetto\nPerdita di ritorno a f\t"));
    EXPECT_TRUE(s.ends_with("\nComponenti\t5\n")) << s;
}

TEST(NetworkSummaryTest, BuildLinesOfTheChosenNetwork)
{
    calc::BuildOptions options;
    // A standard series for each kind of part; with these set, the summary gains build lines
    // giving each part's standard value and its deviation from the exact one.
    options.seriesC = calc::Series::E12;
    options.seriesL = calc::Series::E12;
    const std::string s = test::textOf(
        report::networkSummary(hfOutput, {Topology::T, Variant::LowPass, 10}, options));
    // 1.4210 µH, 134.39 pF and 2.7991 µH taken to E12: 1.5 µH, 150 pF, 2.7 µH.
    EXPECT_NE(s.find("\nL1\t1.5 µH\t+5.56 %\nC1\t150 pF\t+11.62 %\nL2\t2.7 µH\t-3.54 %\n"),
        std::string::npos)
        << s;
    // Only the presence of the build's return loss is checked, not its figure.
    EXPECT_NE(s.find("\nPerdita di ritorno della realizzazione\t"), std::string::npos);
}

TEST(NetworkSummaryTest, RefusalsAndLimitsAreTheSeeds)
{
    const input::FieldTexts empty {"", "0", "50", "0", "14"};
    EXPECT_EQ(
        test::reasonOf(report::networkSummary(empty, {Topology::Pi, Variant::LowPass, 10}, {})),
        report::evaluate(empty).message);
    // The bound is the same for the high-pass variant, as it depends on the two resistances and
    // not on which arms are capacitors.
    EXPECT_EQ(test::reasonOf(
                  report::networkSummary(hfOutput, {Topology::Pi, Variant::HighPass, 1.5}, {})),
        "Q deve essere almeno 1.74 per questa rete");
    const input::FieldTexts negative {"12.5", "0", "50", "0", "-14"};
    EXPECT_NE(
        test::reasonOf(report::networkSummary(negative, {Topology::L, Variant::LowPass, {}}, {})),
        "");
}

// Every network of a design, each once: the seed's, each L solution, pi and T in both variants.
TEST(CompareTest, EveryNetworkOnceInRankOrder)
{
    for (const input::FieldTexts &texts : {hfOutput, startExample, shortWhip}) {
        const report::Evaluation e = report::evaluate(texts);
        // The number of L solutions depends on the terminals, so it is asked for instead of being
        // written as a constant.
        const std::size_t ls = calc::lNetworks(report::terminalsOf(e)).size();
        for (const report::NetworkRank rank : {report::NetworkRank::Harmonics,
                 report::NetworkRank::Bandwidth, report::NetworkRank::Parts}) {
            // std::get throws if the call gave its other alternative, so a refused design fails
            // the test here.
            const auto list = std::get<std::vector<report::Candidate>>(
                report::candidates(e, std::nullopt, rank));
            ASSERT_EQ(list.size(), 1 + ls + 4);
            int seeds = 0;
            int pis = 0;
            int ts = 0;
            for (const report::Candidate &c : list) {
                seeds += c.network.topology == Topology::Seed;
                pis += c.network.topology == Topology::Pi;
                ts += c.network.topology == Topology::T;
                // No Q is given, so each network takes a default that is not below its least and
                // none is refused. The reason is dereferenced only when the check fails, that is
                // when it has a value.
                EXPECT_FALSE(c.reason) << *c.reason;
            }
            EXPECT_EQ(seeds, 1);
            EXPECT_EQ(pis, 2);
            EXPECT_EQ(ts, 2);
            // Comparing neighbours is enough to prove the order of the whole list.
            for (std::size_t i = 1; i < list.size(); ++i) {
                const calc::NetworkFigures &a = list[i - 1].figures;
                const calc::NetworkFigures &b = list[i].figures;
                if (rank == report::NetworkRank::Harmonics) {
                    // The gain at 2f decides, lowest first: -32.8 dB comes before -11.8 dB.
                    EXPECT_LE(a.harmonics[0].gainDb, b.harmonics[0].gainDb);
                }
                if (rank == report::NetworkRank::Parts) {
                    EXPECT_LE(a.parts, b.parts);
                }
                // Widest first. A network without a 3 dB width counts as infinitely wide when it
                // stands before another; when it is the later of the pair there is nothing to
                // compare.
                if (rank == report::NetworkRank::Bandwidth && calc::widthOf(b.band3dB)) {
                    EXPECT_GE(
                        calc::widthOf(a.band3dB).value_or(INFINITY), *calc::widthOf(b.band3dB));
                }
            }
        }
    }
}

TEST(CompareTest, QBelowTheLeastGoesLastWithItsReason)
{
    // 1.5 is below the 1.74 that 12.5 Ω to 50 Ω allows both the pi and the T.
    const auto list = std::get<std::vector<report::Candidate>>(
        report::candidates(report::evaluate(hfOutput), 1.5, report::NetworkRank::Harmonics));
    // The seed, two L solutions, and pi and T in two variants each. The seed and the L networks do
    // not use the given Q, so they keep their figures and fill the first three places.
    ASSERT_EQ(list.size(), 7u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_FALSE(list[i].reason);
    for (std::size_t i = 3; i < 7; ++i) {
        ASSERT_TRUE(list[i].reason);
        EXPECT_EQ(*list[i].reason, "Q deve essere almeno 1.74 per questa rete");
    }
    const std::string text
        = test::textOf(report::compareText(hfOutput, 1.5, report::NetworkRank::Harmonics));
    // The newlines at both ends pin the whole row: after the Q comes the reason, in place of the
    // figures and the elements.
    EXPECT_NE(text.find("\npi\tpassa-alto\t1.5\tQ deve essere almeno 1.74 per questa rete\n"),
        std::string::npos)
        << text;
}

TEST(CompareTest, LinesOfTheHfOutput)
{
    const std::string text
        = test::textOf(report::compareText(hfOutput, 10, report::NetworkRank::Harmonics));
    std::vector<std::string> lines;
    // Splits at the newlines and drops them. It relies on the last line ending in one too.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    // The header and the seven networks.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0],
        "rete\tvariante\tQ\tcomponenti\tperdita di ritorno a f [dB]\tbanda a 3 dB [MHz]\t"
        "Q caricato\t2f [dB]\t3f [dB]\t4f [dB]\t5f [dB]\telementi");
    EXPECT_TRUE(lines[1].starts_with("pi\tpassa-basso\t10\t3\t")) << lines[1];
    EXPECT_NE(lines[1].find("\t12.92–14.87\t7.18\t-32.82\t-44.85\t-52.80\t-58.82\tC1 in parallelo "
                            "4.47855543645816 nF, L1 in serie 83.99210155909895 nH, C2 in "
                            "parallelo 2.2736420438730574 nF"),
        std::string::npos)
        << lines[1];
    // The seed's equal-capacitor pi: −11.8 dB at 2f, measured outside the project.
    const auto seed = std::ranges::find_if(
        lines, [](const std::string &line) { return line.starts_with("seed\t"); });
    // Fatal, because the iterator is dereferenced next.
    ASSERT_NE(seed, lines.end());
    EXPECT_NE(seed->find("\t-11.78\t"), std::string::npos) << *seed;
}

TEST(CompareTest, JsonNetworksInRankOrder)
{
    const report::Evaluation e = report::evaluate(startExample);
    bool made = false;
    const Json object = Json::parse(
        report::compareJson(startExample, e, std::nullopt, report::NetworkRank::Parts, made));
    EXPECT_TRUE(made);
    EXPECT_EQ(object.at("rank"), "parts");
    EXPECT_TRUE(object.at("q").is_null());
    const Json &networks = object.at("networks");
    const auto list = std::get<std::vector<report::Candidate>>(
        report::candidates(e, std::nullopt, report::NetworkRank::Parts));
    ASSERT_EQ(networks.size(), list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(networks[i].at("topology"), calc::topologyName(list[i].network.topology));
        EXPECT_EQ(networks[i].at("parts"), list[i].figures.parts);
        // Each entry must be the same object that the single-network writer gives, so both outputs
        // keep one form.
        EXPECT_EQ(
            networks[i], Json::parse(report::networkJsonText(list[i].network, list[i].figures)));
    }
    // An L has two parts and comes first; the seed, with five, comes last.
    EXPECT_EQ(networks[0].at("parts"), 2);
    EXPECT_EQ(networks.back().at("topology"), "seed");
}

TEST(NetworkSweepTest, GainColumnAndTheHarmonicsRange)
{
    const report::NetworkChoice pi {Topology::Pi, Variant::LowPass, 10};
    const std::string s = test::textOf(report::networkSweep(hfOutput, pi, {}, true));
    // With the last argument true the sweep runs from half of f to its fifth harmonic: 7 to 70 MHz
    // for 14 MHz.
    ASSERT_TRUE(s.starts_with("# f_mhz\treturn_loss_db\tgain_db\n7\t")) << s.substr(0, 80);
    // The text ends in a newline, so the search starts one character before it and finds the
    // newline that precedes the last row.
    const std::string last = s.substr(s.rfind('\n', s.size() - 2) + 1);
    EXPECT_TRUE(last.starts_with("70\t")) << last;
    // The second harmonic must be a point of the sweep itself, written exactly as 28.
    const std::size_t at = s.find("\n28\t");
    ASSERT_NE(at, std::string::npos);
    const std::string row = s.substr(at + 1, s.find('\n', at + 1) - at - 1);
    const double gain = std::stod(row.substr(row.rfind('\t') + 1));
    const Json n = networkOf(hfOutput, pi);
    // The column must agree with the cascade to 1e-9 dB, so the sweep prints the gain with many
    // more decimals than the summary's two.
    EXPECT_NEAR(gain, gainDb(n.at("elements"), 12.5, 50, 14, 28), 1e-9);
    // Without --harmonics, the range of the response window.
    const std::string plain = test::textOf(report::networkSweep(hfOutput, pi, {}, false));
    EXPECT_EQ(plain.find("\n70\t"), std::string::npos);
    EXPECT_NE(plain.find("\n14\t"), std::string::npos);
}

} // namespace
