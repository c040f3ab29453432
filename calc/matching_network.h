#pragma once

#include "calc/complex_ops.h"

#include <optional>

namespace velunor::calc {

/// The five numbers of one run: impedances in ohms, frequency in MHz.
struct Inputs
{
    double reZs = 0.0;
    double imZs = 0.0;
    double reZL = 0.0;
    double imZL = 0.0;
    double frequencyMHz = 0.0;
};

enum class ElementKind { Capacitor, Inductor };

/// The series element that cancels the imaginary part of Zs or of ZL.
struct SeriesElement
{
    ElementKind kind = ElementKind::Inductor;
    double value = 0.0; ///< pF for a capacitor, µH for an inductor
    double reactance = 0.0; ///< ohms, derived from value
};

/// How far the computed Zi or Zo may lie from the exact result of the ladder of the designed
/// reactances, relative to its size, beyond which its five shown digits cannot be trusted.
inline constexpr double matchCheckTolerance = 1e-6;

/// The impedances that prove the design: Zi should be Zs*, Zo should be ZL*.
struct MatchCheck
{
    Complex Zi; ///< seen by the generator, ohms
    Complex Zo; ///< seen by the load, ohms
    /// A bound on the rounding error of Zi and of Zo, the larger of the two, each as the larger
    /// error of its two parts over |Zi| or |Zo|: every reciprocal and sum of the two ladders
    /// adds its rounding, scaled by the magnitudes it meets. +infinity where the ladder loses
    /// every digit.
    double relativeErrorBound = 0;

    /// Whether Zi and Zo are known to within matchCheckTolerance, so that they can be shown.
    bool reliable() const { return relativeErrorBound <= matchCheckTolerance; }
};

struct Design
{
    double X0 = 0.0; ///< reactance magnitude of the three pi elements, ohms
    double L = 0.0; ///< series inductor, µH
    double C = 0.0; ///< each shunt capacitor, pF
    double XC = 0.0; ///< reactance of each shunt capacitor, ohms
    double XL = 0.0; ///< reactance of the series inductor, ohms
    SeriesElement generatorSide; ///< cancels Im(Zs)
    SeriesElement loadSide; ///< cancels Im(ZL)
    bool equalResistances = false; ///< Re(Zs) == Re(ZL) exactly: no network is needed
    std::optional<MatchCheck> match; ///< absent when the resistances are equal
};

/// Where the arithmetic of a run cannot give finite results.
enum class Limit {
    None,
    ZeroFrequency,
    NonPositiveResistanceProduct,
    OutOfRange, ///< an input or a computed value beyond the range of a double
};

struct DesignOutcome
{
    Limit limit = Limit::None;
    Design design; ///< meaningful only when limit is Limit::None
};

inline constexpr double PI = 3.141592654;

/// 2·PI, the angular factor per MHz every element value is designed with.
inline constexpr double angularPerMHz = 2 * PI;

/// Designs the pi network and the two cancelling elements, then analyses the finished circuit.
/// Every value is formed in the documented order, so results are reproducible to the last bit.
DesignOutcome designMatchingNetwork(const Inputs &in);

} // namespace velunor::calc
