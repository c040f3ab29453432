// The result notation on arbitrary doubles: subnormals, extremes, both zeros, rounding carries.

#include "calc/result_format.h"
#include "tests/support/notation_check.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Formats one finite double with a comma, converts that text to the point form, and requires it to
// match the directly formatted point form and to read back as the same value; otherwise it prints
// the value and aborts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    double value = 0;
    // Short input leaves the remaining bytes zero.
    std::memcpy(&value, data, size < sizeof value ? size : sizeof value);
    if (!std::isfinite(value))
        return 0;
    using namespace velunor;
    const std::string comma = calc::FormatResult(value, ",");
    const std::string shown = calc::withDecimalPoint(comma, value);
    if (shown != calc::FormatResult(value, ".") || !testing::readsBackAs(shown, value)) {
        std::fprintf(stderr, "%a shown as %s\n", value, shown.c_str());
        std::abort();
    }
    return 0;
}
