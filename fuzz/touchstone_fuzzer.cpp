// The Touchstone reader on arbitrary bytes: it must never crash, hang or hold more than a word,
// must give the same result however the bytes are split into blocks, and every file it accepts
// must have strictly increasing frequencies and an answer at every frequency asked for.

#include "touchstone/reader.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

using namespace velunor::touchstone;

[[noreturn]] void failed(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

bool sameResult(const ReadResult &a, const ReadResult &b)
{
    if (a.message != b.message || a.file.has_value() != b.file.has_value())
        return false;
    if (!a.file)
        return true;
    if (a.file->points.size() != b.file->points.size()
        || a.file->referenceOhm != b.file->referenceOhm)
        return false;
    for (std::size_t i = 0; i < a.file->points.size(); ++i) {
        const Point &p = a.file->points[i];
        const Point &q = b.file->points[i];
        if (p.frequencyMHz != q.frequencyMHz || !(p.reflection == q.reflection))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    // The file name says how many ports a 1.x file has; try both kinds of name.
    const std::string_view name = size % 2 == 0 ? "fuzz.s1p" : "fuzz.ts";
    const ReadResult whole = parse(name, bytes);

    // The same bytes in blocks of a size the input chooses.
    Reader reader {std::string(name)};
    const std::size_t block = size == 0 ? 1 : 1 + data[0] % 7;
    for (std::size_t at = 0; at < size; at += block)
        reader.feed(bytes.substr(at, block));
    if (!sameResult(whole, reader.finish()))
        failed("the result depends on how the file is split into blocks");

    if (!whole.file) {
        if (whole.message.rfind(std::string(name) + ": ", 0) != 0)
            failed("a refusal that does not name the file");
        return 0;
    }
    const OnePort &file = *whole.file;
    if (file.points.empty() || !(file.referenceOhm > 0))
        failed("an accepted file without points or reference");
    for (std::size_t i = 0; i < file.points.size(); ++i) {
        const Point &p = file.points[i];
        if (!std::isfinite(p.frequencyMHz) || !std::isfinite(p.reflection.re)
            || !std::isfinite(p.reflection.im))
            failed("a point that is not finite");
        if (i > 0 && !(p.frequencyMHz > file.points[i - 1].frequencyMHz))
            failed("frequencies that do not increase");
    }
    const double low = file.lowestMHz();
    const double high = file.highestMHz();
    for (double t : {0.0, 0.25, 0.5, 1.0 / 3, 1.0}) {
        const double f = low + (high - low) * t;
        const ImpedanceOrMessage z = impedanceOrMessage(file, f);
        if (z.ok != z.message.empty())
            failed("an impedance with a message, or none without");
        if (z.ok && (!std::isfinite(z.impedance.re) || !std::isfinite(z.impedance.im)))
            failed("an impedance that is not finite");
    }
    if (impedanceOrMessage(file, high * 2 + 1).ok)
        failed("an impedance outside the range");
    return 0;
}
