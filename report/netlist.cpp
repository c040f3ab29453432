// The SPICE deck of a design: the matching network as a subcircuit with the element values as
// the window shows them, between a generator and a load that give Zs and ZL at f.

#include "input/messages.h"
#include "report/build_choice_report.h"
#include "report/build_report.h"
#include "report/design_report.h"
#include "report/network_report.h"
#include "report/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <iterator>
#include <numbers>
#include <vector>

namespace velunor::report {

namespace {

// A shown text "ddd.ddE±n" in a unit of 10^unitExponent, written in SI units with the same five
// digits: "225.08E+01" pF gives "2.2508E-09". Only for texts of values above zero.
std::string siValue(std::string_view shown, int unitExponent)
{
    int exponent = 0;
    const std::size_t e = shown.find('E');
    const char *start = shown.data() + e + 1;
    if (*start == '+')
        ++start;
    std::from_chars(start, shown.data() + shown.size(), exponent);
    exponent += 2 + unitExponent; // "ddd.dd" becomes "d.dddd"

    std::string text;
    text += shown[0];
    text += '.';
    text += shown.substr(1, 2);
    text += shown.substr(4, 2);
    text += exponent < 0 ? "E-" : "E+";
    const int magnitude = std::abs(exponent);
    if (magnitude < 10)
        text += '0';
    text += std::to_string(magnitude);
    return text;
}

// The shortest text that reads back as the same double.
std::string number(double value)
{
    std::string text;
    appendShortest(text, value);
    return text;
}

bool isWire(const calc::SeriesElement &element)
{
    return element.value == 0;
}

// The element of a real part in SPICE's units ("5100p", "11u"), and, for a lossy part, the
// resistance |X|/Q it has at f in series after it, through the node name + "r".
void appendRealElement(std::string &out, std::string_view name, const calc::RealPart &part,
    const calc::RealBuild &build, std::string_view from, std::string_view to)
{
    const bool capacitor = part.kind == calc::ElementKind::Capacitor;
    const double q = capacitor ? build.qC : build.qL;
    const double resistance = (capacitor ? calc::capacitorPart(part.value, q)
                                         : calc::inductorPart(part.value, q))(build.frequencyMHz)
                                  .re;
    const bool lossy = resistance > 0;
    const std::string inner = std::string(name) + "r";
    out.append(boughtText(part)).append(", ").append(errorText(part.errorPercent));
    out.append(lossy ? ", Q " + number(q) : std::string()).append("\n");
    out.append(name).append(" ").append(from).append(" ").append(lossy ? inner : to).append(" ");
    out.append(number(part.value)).append(capacitor ? "p\n" : "u\n");
    if (lossy) {
        out.append("R").append(name).append(" ").append(inner).append(" ").append(to).append(" ");
        out.append(number(resistance)).append("\n");
    }
}

// The real part of a role, where the build has one.
const calc::RealPart *partOf(const calc::RealBuild *build, calc::PartRole role)
{
    if (!build)
        return nullptr;
    const auto found = std::ranges::find_if(
        build->parts, [&](const calc::RealPart &part) { return part.role == role; });
    return found == build->parts.end() ? nullptr : &*found;
}

// One series element of the subcircuit, or nothing for a wire.
void appendSeriesElement(std::string &out, std::string_view name, std::string_view side,
    const calc::SeriesElement &element, const std::string &shown, std::string_view from,
    std::string_view to, const calc::RealBuild *build, calc::PartRole role)
{
    if (isWire(element))
        return;
    const bool capacitor = element.kind == calc::ElementKind::Capacitor;
    if (const calc::RealPart *part = partOf(build, role)) {
        out.append("* ").append(side).append(
            capacitor ? ": condensatore in serie da " : ": induttore in serie da ");
        out.append(shown).append(capacitor ? " pF calcolati; " : " uH calcolati; ");
        appendRealElement(
            out, std::string(capacitor ? "C" : "L") + std::string(name), *part, *build, from, to);
        return;
    }
    out.append("* ").append(side).append(
        capacitor ? ": condensatore in serie da " : ": induttore in serie da ");
    out.append(shown).append(capacitor ? " pF\n" : " uH\n");
    out.append(capacitor ? "C" : "L").append(name).append(" ").append(from).append(" ");
    out.append(to).append(" ").append(siValue(shown, capacitor ? -12 : -6)).append("\n");
}

struct Terminal
{
    std::string resistance;
    std::string_view reactiveKind; ///< "L", "C", or empty where the imaginary part is 0
    std::string reactiveValue; ///< henries or farads
};

// A resistance in series with the inductance (Im > 0) or the capacitance (Im < 0) that gives
// the imaginary part at f, in hertz.
Terminal terminal(double re, double im, double frequencyHz)
{
    const double w = 2 * std::numbers::pi * frequencyHz;
    Terminal t {number(re), {}, {}};
    if (im > 0) {
        t.reactiveKind = "L";
        t.reactiveValue = number(im / w);
    } else if (im < 0) {
        t.reactiveKind = "C";
        t.reactiveValue = number(1 / (w * -im));
    }
    return t;
}

bool isFinitePositive(const std::string &text)
{
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return std::isfinite(value) && value > 0;
}

// Generator or load: the resistance from `outer` to `inner`, the reactive element from `inner`
// to `end`; without a reactive element the resistance goes straight to `end`.
void appendTerminal(std::string &out, std::string_view name, const Terminal &t,
    std::string_view outer, std::string_view inner, std::string_view end)
{
    const bool reactive = !t.reactiveKind.empty();
    out.append("R").append(name).append(" ").append(outer).append(" ");
    out.append(reactive ? inner : end).append(" ").append(t.resistance).append("\n");
    if (reactive) {
        out.append(t.reactiveKind).append(name).append(" ").append(inner).append(" ");
        out.append(end).append(" ").append(t.reactiveValue).append("\n");
    }
}

// A simulator cannot take a measured file: the deck holds the terminal's impedance at f as a
// resistance and one reactive element, which is the file's impedance at f and nowhere else.
void appendMeasuredNote(std::string &out, std::string_view who, std::string_view re,
    std::string_view im, const std::optional<MeasuredTerminal> &terminal)
{
    if (!terminal)
        return;
    out.append("* ").append(who).append(" misurato: ").append(terminal->path).append(", da ");
    out.append(number(terminal->lowestMHz)).append(" a ").append(number(terminal->highestMHz));
    out.append(" MHz. Qui è la sua impedanza alla sola frequenza f, ").append(re);
    out.append(" in serie con la reattanza ").append(im).append(" a f: la netlist vale solo a f\n");
}

constexpr std::string_view analysis = R"(.control
run
* Zin al morsetto gen, e la perdita di ritorno -20 log10|G| con G = (Zin - Zs*) / (Zin + Zs)
let zin = v(gen) / (-i(vs))
let zs = (v(src) - v(gen)) / (-i(vs))
let gamma = (zin - (real(zs) - j(imag(zs)))) / (zin + zs)
set numdgt=12
print real(zin) imag(zin)
if mag(gamma) > 0
  let rl_db = -db(gamma)
  print rl_db
else
  echo rl_db = inf
end
quit 0
.endc
.end
)";

// The deck of a designed, buildable evaluation: with the shown values, or with the real parts
// of build, a resistor for each lossy part and the load fed through a 0 V source.
TextOrReason deckOf(const input::FieldTexts &texts, const Evaluation &e,
    const calc::RealBuild *build, const MeasuredTerminals &measured)
{

    const calc::Inputs &in = e.inputs;
    const calc::Design &d = e.design;
    const double frequencyHz = in.frequencyMHz * 1e6;
    const Terminal generator = terminal(in.reZs, in.imZs, frequencyHz);
    const Terminal load = terminal(in.reZL, in.imZL, frequencyHz);
    const std::string hertz = number(frequencyHz);
    // Values beyond what a deck can hold (a frequency in hertz past the range of a double, a
    // terminal element that underflows) describe nothing a simulator can run.
    const std::array<const std::string *, 5> numbers {&hertz, &generator.resistance,
        &generator.reactiveValue, &load.resistance, &load.reactiveValue};
    if (std::ranges::any_of(numbers,
            [](const std::string *value) { return !value->empty() && !isFinitePositive(*value); }))
        return Reason {std::string(input::limitMessage(calc::Limit::OutOfRange))};

    std::string out;
    using input::Field;
    const auto typed = [&](Field field) { return texts[input::index(field)]; };
    out.append("* Velunor: rete adattatrice a pi greco, Re(Zs) = ").append(typed(Field::ReZs));
    out.append(" ohm, Im(Zs) = ").append(typed(Field::ImZs));
    out.append(" ohm, Re(ZL) = ").append(typed(Field::ReZL));
    out.append(" ohm, Im(ZL) = ").append(typed(Field::ImZL));
    out.append(" ohm, f = ").append(typed(Field::Frequency)).append(" MHz\n");
    if (d.equalResistances)
        out.append("* ").append(input::noNetworkNeededMessage).append("\n");
    appendMeasuredNote(out, "Generatore", "Re(Zs)", "Im(Zs)", measured.source);
    appendMeasuredNote(out, "Carico", "Re(ZL)", "Im(ZL)", measured.load);

    out.append("\n* Dal morsetto del generatore (gen) a quello del carico (load); massa 0\n");
    out.append(".subckt velunor_match gen load\n");
    // The node after each series element; a wire joins its two ends into one node.
    const bool noPi = d.equalResistances;
    const std::string_view first = isWire(d.generatorSide) ? "gen"
        : noPi && isWire(d.loadSide)                       ? "load"
                                                           : "n1";
    appendSeriesElement(out, "ZS", "-Im(Zs)", d.generatorSide, e.generatorSideText, "gen", first,
        build, calc::PartRole::GeneratorSide);
    std::string_view last = first;
    if (!noPi) {
        last = isWire(d.loadSide) ? "load" : "n2";
        const calc::RealPart *c1 = partOf(build, calc::PartRole::CapacitorAtGenerator);
        const calc::RealPart *l1 = partOf(build, calc::PartRole::Inductor);
        const calc::RealPart *c2 = partOf(build, calc::PartRole::CapacitorAtLoad);
        if (c1 && l1 && c2) {
            out.append("* C in parallelo da ").append(e.C).append(" pF calcolati; ");
            appendRealElement(out, "C1", *c1, *build, first, "0");
            out.append("* L in serie da ").append(e.L).append(" uH calcolati; ");
            appendRealElement(out, "L1", *l1, *build, first, last);
            out.append("* C in parallelo da ").append(e.C).append(" pF calcolati; ");
            appendRealElement(out, "C2", *c2, *build, last, "0");
        } else {
            const std::string c = siValue(e.C, -12);
            out.append("* C in parallelo da ").append(e.C).append(" pF\n");
            out.append("C1 ").append(first).append(" 0 ").append(c).append("\n");
            out.append("* L in serie da ").append(e.L).append(" uH\n");
            out.append("L1 ").append(first).append(" ").append(last).append(" ");
            out.append(siValue(e.L, -6)).append("\n");
            out.append("* C in parallelo da ").append(e.C).append(" pF\n");
            out.append("C2 ").append(last).append(" 0 ").append(c).append("\n");
        }
    }
    appendSeriesElement(out, "ZL", "-Im(ZL)", d.loadSide, e.loadSideText, last, "load", build,
        calc::PartRole::LoadSide);
    // Two wires and no pi: the generator's terminal is the load's.
    if (noPi && isWire(d.generatorSide) && isWire(d.loadSide))
        out.append("* collegamento diretto\nVWIRE gen load 0\n");
    out.append(".ends velunor_match\n");

    out.append("\n* Generatore: Re(Zs) in serie con la reattanza Im(Zs) a f, sorgente AC da 1 V\n");
    out.append("VS src 0 DC 0 AC 1\n");
    appendTerminal(out, "GEN", generator, "src", "g1", "gen");
    out.append("XMATCH gen load velunor_match\n");
    out.append("* Carico: Re(ZL) in serie con la reattanza Im(ZL) a f\n");
    if (build) {
        out.append("* VLOADI misura la corrente nel carico\nVLOADI load lm 0\n");
        appendTerminal(out, "LOAD", load, "lm", "l1", "0");
    } else {
        appendTerminal(out, "LOAD", load, "load", "l1", "0");
    }

    out.append("\n* Analisi AC alla frequenza f; il circuito è lineare, senza punto di lavoro\n");
    out.append(".options noopac\n");
    out.append(".ac lin 1 ").append(hertz).append(" ").append(hertz).append("\n");
    if (!build) {
        out.append(analysis);
        return out;
    }
    // Before "quit": the transducer gain, 4·Re(Zs)·Re(ZL)·|I_load|² for the 1 V source, and the
    // efficiency, the power into the load over the power into the network.
    const std::string_view plain = analysis;
    const std::size_t quit = plain.find("quit 0");
    out.append(plain.substr(0, quit));
    out.append("* Guadagno di trasduttore e rendimento\n");
    out.append("let iload = mag(i(vloadi))\n");
    out.append("let pload = ").append(load.resistance).append(" * iload * iload\n");
    out.append("let gain_db = 10 * log10(4 * ").append(generator.resistance);
    out.append(" * pload)\n");
    out.append("let pin = real(v(gen)) * real(-i(vs)) + imag(v(gen)) * imag(-i(vs))\n");
    out.append("let efficiency = pload / pin\n");
    out.append("print gain_db efficiency\n");
    out.append(plain.substr(quit));
    return out;
}

// The analysis of a network's deck: the seed's at f with the transducer gain and the
// efficiency, then the gain at 2f and at 3f, each from an analysis of its own; the terminals keep
// the elements that give Zs and ZL at f, as the response models them at every frequency.
void appendNetworkAnalysis(
    std::string &out, const Terminal &generator, const Terminal &load, double frequencyHz)
{
    const std::string_view plain = analysis;
    const std::size_t quit = plain.find("quit 0");
    out.append(plain.substr(0, quit));
    const auto gain = [&](std::string_view name) {
        out.append("let iload = mag(i(vloadi))\n");
        out.append("let pload = ").append(load.resistance).append(" * iload * iload\n");
        out.append("let ").append(name).append(" = 10 * log10(4 * ");
        out.append(generator.resistance).append(" * pload)\n");
    };
    out.append("* Guadagno di trasduttore e rendimento\n");
    gain("gain_db");
    out.append("let pin = real(v(gen)) * real(-i(vs)) + imag(v(gen)) * imag(-i(vs))\n");
    out.append("let efficiency = pload / pin\n");
    out.append("print gain_db efficiency\n");
    for (const int n : {2, 3}) {
        const std::string hertz = number(n * frequencyHz);
        const std::string name = "gain_" + std::to_string(n) + "f_db";
        out.append("* Guadagno di trasduttore alla ").append(std::to_string(n));
        out.append("a armonica\n");
        out.append("ac lin 1 ").append(hertz).append(" ").append(hertz).append("\n");
        gain(name);
        out.append("print ").append(name).append("\n");
    }
    out.append(plain.substr(quit));
}

} // namespace

TextOrReason networkNetlist(
    const input::FieldTexts &texts, const calc::Network &network, const calc::RealBuild *build)
{
    const double frequencyHz = network.frequencyMHz * 1e6;
    const Terminal generator = terminal(network.Zs.re, network.Zs.im, frequencyHz);
    const Terminal load = terminal(network.ZL.re, network.ZL.im, frequencyHz);
    const std::string hertz = number(frequencyHz);
    std::vector<std::string> values(network.elements.size());
    std::ranges::transform(network.elements, values.begin(),
        [](const calc::NetworkElement &element) { return number(calc::valueSI(element)); });
    // The values, the terminals and the highest frequency analysed must all be numbers a
    // simulator can take.
    const std::string harmonic = number(3 * frequencyHz);
    std::vector<const std::string *> numbers {&hertz, &harmonic, &generator.resistance,
        &generator.reactiveValue, &load.resistance, &load.reactiveValue};
    std::ranges::transform(
        values, std::back_inserter(numbers), [](const std::string &value) { return &value; });
    if (std::ranges::any_of(numbers,
            [](const std::string *value) { return !value->empty() && !isFinitePositive(*value); }))
        return Reason {std::string(input::limitMessage(calc::Limit::OutOfRange))};

    std::string out;
    using input::Field;
    const auto typed = [&](Field field) { return texts[input::index(field)]; };
    out.append("* Velunor: rete ").append(networkTitle(network));
    out.append("; Re(Zs) = ").append(typed(Field::ReZs));
    out.append(" ohm, Im(Zs) = ").append(typed(Field::ImZs));
    out.append(" ohm, Re(ZL) = ").append(typed(Field::ReZL));
    out.append(" ohm, Im(ZL) = ").append(typed(Field::ImZL));
    out.append(" ohm, f = ").append(typed(Field::Frequency)).append(" MHz\n");

    out.append("\n* Dal morsetto del generatore (gen) a quello del carico (load); massa 0\n");
    out.append(".subckt velunor_match gen load\n");
    // The node after each series element: n1, n2..., the last series element's is load; shunt
    // elements join the node they stand at.
    const auto seriesCount = std::ranges::count_if(network.elements,
        [](const calc::NetworkElement &e) { return e.position == calc::Position::Series; });
    std::string node = seriesCount == 0 ? "load" : "gen";
    int seriesSeen = 0;
    int capacitors = 0;
    int inductors = 0;
    const std::vector<std::string> names = calc::elementNames(network);
    for (std::size_t i = 0; i < network.elements.size(); ++i) {
        const calc::NetworkElement &element = network.elements[i];
        const bool capacitor = element.kind == calc::ElementKind::Capacitor;
        const std::string spiceName
            = capacitor ? "C" + std::to_string(++capacitors) : "L" + std::to_string(++inductors);
        const bool series = element.position == calc::Position::Series;
        std::string to = "0";
        std::string from = node;
        if (series) {
            ++seriesSeen;
            node = seriesSeen == seriesCount ? "load" : "n" + std::to_string(seriesSeen);
            to = node;
        }
        out.append("* ").append(names[i]).append(capacitor ? ": condensatore" : ": induttore");
        out.append(series ? " in serie da " : " in parallelo da ");
        out.append(partsListValue(element.value, element.kind));
        if (build && i < build->parts.size()) {
            out.append(" calcolati; ");
            appendRealElement(out, spiceName, build->parts[i], *build, from, to);
            continue;
        }
        out.append("\n").append(spiceName).append(" ").append(from).append(" ").append(to);
        out.append(" ").append(values[i]).append("\n");
    }
    if (seriesCount == 0)
        out.append("* collegamento diretto\nVWIRE gen load 0\n");
    out.append(".ends velunor_match\n");

    out.append("\n* Generatore: Re(Zs) in serie con la reattanza Im(Zs) a f, sorgente AC da 1 V\n");
    out.append("VS src 0 DC 0 AC 1\n");
    appendTerminal(out, "GEN", generator, "src", "g1", "gen");
    out.append("XMATCH gen load velunor_match\n");
    out.append("* Carico: Re(ZL) in serie con la reattanza Im(ZL) a f\n");
    out.append("* VLOADI misura la corrente nel carico\nVLOADI load lm 0\n");
    appendTerminal(out, "LOAD", load, "lm", "l1", "0");

    out.append("\n* Analisi AC alla frequenza f; il circuito è lineare, senza punto di lavoro\n");
    out.append(".options noopac\n");
    out.append(".ac lin 1 ").append(hertz).append(" ").append(hertz).append("\n");
    appendNetworkAnalysis(out, generator, load, frequencyHz);
    return out;
}

TextOrReason netlist(const input::FieldTexts &texts)
{
    const Evaluation e = evaluate(texts);
    if (const CircuitOrReason built = buildableCircuit(e); std::holds_alternative<Reason>(built))
        return std::get<Reason>(built);
    return deckOf(texts, e, nullptr, MeasuredTerminals {});
}

TextOrReason netlist(const input::FieldTexts &texts, const calc::BuildOptions &options)
{
    return netlist(texts, DesignOptions {options, {}, {}});
}

TextOrReason netlist(const input::FieldTexts &texts, const DesignOptions &options)
{
    if (options.build.ideal())
        return netlist(texts);
    const Evaluation e = evaluate(texts);
    const CircuitOrReason built = buildableCircuit(e);
    if (std::holds_alternative<Reason>(built))
        return std::get<Reason>(built);
    // The parts are those of the build over any measured terminal; the deck writes each
    // terminal at f.
    const calc::RealBuild build = chosenBuild(
        measuredBuild(std::get<calc::BuiltCircuit>(built), options.build, options.measured),
        options.build, options.choice);
    return deckOf(texts, e, &build, options.measured);
}

} // namespace velunor::report
