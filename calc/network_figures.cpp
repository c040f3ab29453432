#include "calc/network_figures.h"

#include "calc/circuit_model.h"

namespace velunor::calc {

std::optional<double> widthOf(const std::optional<Band> &band)
{
    if (!band || !band->lowMHz || !band->highMHz)
        return std::nullopt;
    return *band->highMHz - *band->lowMHz;
}

NetworkFigures figuresOf(const CircuitModel &model, double designMHz, int parts)
{
    NetworkFigures figures;
    figures.parts = parts;
    figures.returnLossDb = returnLossDb(model, designMHz);
    figures.band3dB = bandAround(model, designMHz, 3);
    figures.band10dB = bandAround(model, designMHz, 10);
    figures.band20dB = bandAround(model, designMHz, 20);
    if (const auto width = widthOf(figures.band3dB); width && *width > 0)
        figures.loadedQ = designMHz / *width;
    for (int n = 2; n <= 5; ++n)
        figures.harmonics.at(static_cast<std::size_t>(n - 2))
            = {n, operatingPoint(model, n * designMHz).gainDb};
    return figures;
}

NetworkFigures figuresOf(const Network &network)
{
    return figuresOf(
        modelOf(network), network.frequencyMHz, static_cast<int>(network.elements.size()));
}

} // namespace velunor::calc
