// The whole path of one press of Calcola, from five field texts to the ten shown texts.
// The input bytes are split at '\n' into the five fields, in the order Text1 to Text5.

#include "calc/matching_network.h"
#include "calc/result_format.h"
#include "input/fields.h"
#include "input/messages.h"
#include "tests/support/notation_check.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

using namespace velunor;

namespace {

// Aborts so that the fuzzer records the input as a crash. Unlike assert, it still checks in a
// build with NDEBUG.
void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

// Checks one shown number in two ways: the text made with a comma and then converted must equal
// the one made with a point, and that text must read back as the value.
void requireShown(double value, const char *what)
{
    const std::string text = calc::withDecimalPoint(calc::FormatResult(value, ","), value);
    require(text == calc::FormatResult(value, "."), what);
    require(testing::readsBackAs(text, value), what);
}

input::FieldTexts splitFields(std::string_view bytes)
{
    input::FieldTexts fields {};
    for (std::size_t i = 0; i < fields.size() && !bytes.empty(); ++i) {
        // The last field takes all the remaining bytes, line breaks included: "1\n2\n3\n4\n5\n6"
        // leaves "5\n6" in the fifth, which the character rules then refuse.
        const std::size_t end = i + 1 < fields.size() ? bytes.find('\n') : std::string_view::npos;
        fields[i] = bytes.substr(0, end);
        // npos needs its own case: npos + 1 wraps to 0, and the same bytes would fill the next
        // field again. Fields without input stay empty.
        bytes = end == std::string_view::npos ? std::string_view {} : bytes.substr(end + 1);
    }
    return fields;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto fields = splitFields({reinterpret_cast<const char *>(data), size});

    // The first field that the character rules refuse, and why.
    std::optional<input::Refusal> expected;
    for (input::Field field : {input::Field::ReZs, input::Field::ImZs, input::Field::ReZL,
             input::Field::ImZL, input::Field::Frequency}) {
        const std::string_view text = fields[input::index(field)];
        // Tested first because find_first_not_of finds nothing in an empty text, which would then
        // pass as well formed.
        if (text.empty())
            expected = input::Refusal {field, input::FieldCheck::Empty};
        else if (text.find_first_not_of("0123456789.eE-+") != std::string_view::npos)
            expected = input::Refusal {field, input::FieldCheck::Malformed};
        if (expected)
            break;
    }
    const std::optional<input::Refusal> refusal = input::firstRefusal(fields);
    // Must precede the comparison below, which reads expected whenever refusal is set.
    require(refusal.has_value() == expected.has_value(), "a press is refused");
    if (refusal) {
        require(refusal->field == expected->field && refusal->reason == expected->reason,
            "the first refused field and its reason");
        require(!input::refusalMessage(*refusal).empty(), "refusal message");
        return 0;
    }

    const calc::Inputs in = input::readInputs(fields);
    // The character rules let through texts that are not numbers, such as "-" or "e", and the
    // reading must still not give NaN. Infinity is not excluded here.
    for (double v : {in.reZs, in.imZs, in.reZL, in.imZL, in.frequencyMHz})
        require(!std::isnan(v), "reading gives a number");

    const calc::DesignOutcome outcome = calc::designMatchingNetwork(in);
    if (outcome.limit != calc::Limit::None) {
        require(!input::limitMessage(outcome.limit).empty(), "limit message");
        if (outcome.limit == calc::Limit::ZeroFrequency)
            require(in.frequencyMHz == 0, "zero frequency");
        // Written as !(product > 0) so that it also holds for NaN, from zero times infinity, and
        // for a product that underflows: 1e-200 times 1e-200 gives 0 although both are positive.
        if (outcome.limit == calc::Limit::NonPositiveResistanceProduct)
            require(!(in.reZs * in.reZL > 0) || std::signbit(in.reZs) != std::signbit(in.reZL),
                "resistance product");
        return 0;
    }

    const calc::Design &d = outcome.design;
    requireShown(d.generatorSide.value, "Im(Zs) element");
    requireShown(d.loadSide.value, "Im(ZL) element");
    requireShown(d.C, "C");
    requireShown(d.L, "L");
    // An exact comparison with no tolerance, so resistances that differ in the last bit count as
    // different.
    require(d.equalResistances == (in.reZs == in.reZL), "equal resistances");
    // The match is present exactly when the resistances differ, which is why its four values are
    // checked only under the test below.
    require(d.match.has_value() != d.equalResistances, "match check runs");
    if (d.match) {
        requireShown(d.match->Zi.re, "Re(Zi)");
        requireShown(d.match->Zi.im, "Im(Zi)");
        requireShown(d.match->Zo.re, "Re(Zo)");
        requireShown(d.match->Zo.im, "Im(Zo)");
    }
    return 0;
}
