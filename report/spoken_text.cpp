#include "report/spoken_text.h"

#include "report/response_summary.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <utility>

namespace velunor::report {

namespace {

constexpr std::string_view minusSign = "\u2212";
constexpr std::string_view enDash = "\u2013";

// The units a number may carry, as shown and as spoken.
constexpr std::array<std::pair<std::string_view, std::string_view>, 21> units {{
    {"\u00b5H", "microhenry"},
    {"\u03bcH", "microhenry"},
    {"nH", "nanohenry"},
    {"pH", "picohenry"},
    {"mH", "millihenry"},
    {"H", "henry"},
    {"fF", "femtofarad"},
    {"pF", "picofarad"},
    {"nF", "nanofarad"},
    {"\u00b5F", "microfarad"},
    {"\u03bcF", "microfarad"},
    {"mF", "millifarad"},
    {"F", "farad"},
    {"Hz", "hertz"},
    {"kHz", "kilohertz"},
    {"MHz", "megahertz"},
    {"GHz", "gigahertz"},
    {"dB", "decibel"},
    {"\u03a9", "ohm"},
    {"%", "per cento"},
    {"ohm", "ohm"},
}};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool startsWith(std::string_view text, std::size_t at, std::string_view part)
{
    return text.substr(at, part.size()) == part;
}

// A number that starts at `at`: digits, a decimal part, an exponent with its sign. Its end, or
// `at` where none starts there.
std::size_t numberEnd(std::string_view text, std::size_t at)
{
    std::size_t i = at;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    if (i == at)
        return at;
    if (i + 1 < text.size() && text[i] == '.' && isDigit(text[i + 1])) {
        ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
    }
    if (i + 2 < text.size() && (text[i] == 'E' || text[i] == 'e')
        && (text[i + 1] == '+' || text[i + 1] == '-') && isDigit(text[i + 2])) {
        i += 2;
        while (i < text.size() && isDigit(text[i]))
            ++i;
    }
    return i;
}

// A minus sign right before a number: "-" or "−". Its length, or 0.
std::size_t signLength(std::string_view text, std::size_t at)
{
    if (startsWith(text, at, "-") && isDigit(text.substr(at + 1, 1).empty() ? ' ' : text[at + 1]))
        return 1;
    if (startsWith(text, at, minusSign) && at + minusSign.size() < text.size()
        && isDigit(text[at + minusSign.size()]))
        return minusSign.size();
    return 0;
}

// A number as shown ("-4.7E-06") as spoken ("meno 4,7 per dieci alla meno 6").
std::string spokenNumber(std::string_view shown)
{
    std::string out;
    std::size_t i = 0;
    if (const std::size_t sign = signLength(shown, 0)) {
        out += "meno ";
        i = sign;
    }
    for (; i < shown.size(); ++i) {
        const char c = shown[i];
        if (c == '.') {
            out += ',';
        } else if (c == 'E' || c == 'e') {
            const bool negative = shown[i + 1] == '-';
            std::size_t digits = i + 2;
            while (digits + 1 < shown.size() && shown[digits] == '0')
                ++digits;
            const std::string_view power = shown.substr(digits);
            if (power != "0")
                out += std::string(" per dieci alla ") + (negative ? "meno " : "")
                    + std::string(power);
            break;
        } else {
            out += c;
        }
    }
    return out;
}

// Where a word ends: at a space, a punctuation mark or the end.
bool endsWord(std::string_view text, std::size_t at)
{
    return at >= text.size() || text[at] == ' ' || text[at] == ',' || text[at] == ';'
        || text[at] == '.' || text[at] == ')' || text[at] == ':' || text[at] == '\n';
}

// The unit written at `at`, spoken, and its length; an empty text where none is.
std::pair<std::string_view, std::size_t> unitAt(std::string_view text, std::size_t at)
{
    std::pair<std::string_view, std::size_t> best {{}, 0};
    for (const auto &[shown, spoken] : units)
        if (startsWith(text, at, shown) && endsWord(text, at + shown.size())
            && shown.size() > best.second)
            best = {spoken, shown.size()};
    return best;
}

} // namespace

std::string spokenText(std::string_view shown)
{
    std::string out;
    bool afterNumber = false; // a unit may follow, after one space
    bool afterJ = false; // the number of an imaginary part starts after its "j"
    std::size_t i = 0;
    while (i < shown.size()) {
        const bool wordStart = i == 0 || afterJ || !isLetter(shown[i - 1]);
        afterJ = false;
        // An imaginary part: "j30" → "j 30".
        if (shown[i] == 'j' && wordStart && i + 1 < shown.size() && isDigit(shown[i + 1])) {
            out += "j ";
            ++i;
            afterJ = true;
            continue;
        }
        const bool numberMayStart = wordStart && (i == 0 || shown[i - 1] != '.');
        const std::size_t sign = numberMayStart ? signLength(shown, i) : 0;
        if (numberMayStart && (sign > 0 || isDigit(shown[i]))) {
            const std::size_t end = numberEnd(shown, i + sign);
            if (end > i + sign && (end >= shown.size() || !isLetter(shown[end]))) {
                const std::string first = spokenNumber(shown.substr(i, end - i));
                // A range: two numbers joined by a dash.
                if (startsWith(shown, end, enDash)) {
                    const std::size_t next = end + enDash.size();
                    const std::size_t nextSign = signLength(shown, next);
                    const std::size_t nextEnd = numberEnd(shown, next + nextSign);
                    if (nextEnd > next + nextSign) {
                        out += "da " + first + " a "
                            + spokenNumber(shown.substr(next, nextEnd - next));
                        i = nextEnd;
                        afterNumber = true;
                        continue;
                    }
                }
                out += first;
                i = end;
                afterNumber = true;
                continue;
            }
        }
        if (afterNumber && shown[i] == ' ') {
            if (const auto [unit, length] = unitAt(shown, i + 1); length > 0) {
                out += ' ';
                out += unit;
                i += 1 + length;
                afterNumber = false;
                continue;
            }
        }
        if (afterNumber && shown[i] == '%') {
            out += " per cento";
            ++i;
            afterNumber = false;
            continue;
        }
        afterNumber = false;
        // A unit after a comma names the unit of a quantity: "C, pF" → "C, picofarad".
        if (startsWith(shown, i, ", ")) {
            if (const auto [unit, length] = unitAt(shown, i + 2); length > 0) {
                out += ", ";
                out += unit;
                i += 2 + length;
                continue;
            }
        }
        // The sign between two parts: " + " and " − ".
        if (startsWith(shown, i, " + ")) {
            out += " più ";
            i += 3;
            continue;
        }
        if (startsWith(shown, i, " ") && startsWith(shown, i + 1, minusSign)
            && startsWith(shown, i + 1 + minusSign.size(), " ")) {
            out += " meno ";
            i += 2 + minusSign.size();
            continue;
        }
        // A dash between words is a range too: "oltre l'intervallo – 14.2 MHz".
        if (startsWith(shown, i, " ") && startsWith(shown, i + 1, enDash)
            && startsWith(shown, i + 1 + enDash.size(), " ")) {
            out += " a ";
            i += 2 + enDash.size();
            continue;
        }
        out += shown[i];
        ++i;
    }
    return out;
}

std::string spokenRange(double lowMHz, double highMHz, int digits)
{
    const FrequencyUnit unit = frequencyUnit(std::fmax(std::fabs(lowMHz), std::fabs(highMHz)));
    const auto edge = [&](double mhz) { return edgeText(mhz * unit.perMHz, digits); };
    return spokenText(edge(lowMHz) + "\u2013" + edge(highMHz) + " " + unit.name);
}

} // namespace velunor::report
