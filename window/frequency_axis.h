#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace velunor::window {

/// The width of a label's text in the font it is drawn in, pixels.
using LabelWidth = std::function<double(const QString &)>;

/// A frequency axis over [lowMHz, highMHz], drawn logarithmically over a given number of pixels.
struct AxisSpan
{
    double lowMHz = 0;
    double highMHz = 0;
    double pixels = 0; ///< the width the range is drawn over
};

/// One tick of the frequency axis.
struct FrequencyTick
{
    double mhz = 0;
    double x = 0; ///< pixels from the left end of the axis
    QString label; ///< empty for a minor tick
};

/// The ticks of a frequency axis and the unit their labels are in.
struct FrequencyTicks
{
    QString unit; ///< "kHz", "MHz" or "GHz"
    std::vector<FrequencyTick> major; ///< labelled
    std::vector<FrequencyTick> minor; ///< unlabelled, between the labelled ones
};

/// The left and right ends of a label centred at x, of the given width.
struct LabelExtent
{
    double left = 0;
    double right = 0;
};

/// The densest ticks whose labels, each measured with `width` and centred on its tick, keep at
/// least `gap` pixels apart and stay within the axis (with `overhang` pixels allowed past either
/// end). A range of a factor 10 or more takes decades: every 1–9, or 1, 2, 5, or 1, 3, or 1, or one
/// decade in a few, with the 1–9 of each decade as minor ticks where labels are sparser. A
/// narrower range takes evenly spaced values of 1, 2 or 5 times a power of ten, with as many
/// decimals as the step needs, and minor ticks at a fifth or a half of the step. The unit is the
/// SI prefix that keeps the largest value under 1000: kHz below 1 MHz, GHz from 1000 MHz.
FrequencyTicks frequencyTicks(
    const AxisSpan &span, const LabelWidth &width, double gap, double overhang);

/// Where each label of `ticks` sits when centred on its tick.
std::vector<LabelExtent> labelExtents(const FrequencyTicks &ticks, const LabelWidth &width);

} // namespace velunor::window
