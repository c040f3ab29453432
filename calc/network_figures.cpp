/*
 * Gathers what one matching network does into a single record, from a circuit model and its design
 * frequency. The bands and the loaded Q come from one response, so they agree with each other; a
 * Network is turned into its model first and then takes the same path.
 */
#include "calc/network_figures.h"

#include "calc/adaptive_sweep.h"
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
    // The bands and the loaded Q exactly as the seed's design states them.
    const Response response = refinedModelResponse(model, designMHz);
    figures.band3dB = response.band3dB;
    figures.band10dB = response.band10dB;
    figures.band20dB = response.band20dB;
    figures.loadedQ = loadedQ(designMHz, response);
    // Harmonic n goes to slot n − 2: 2f to slot 0, 5f to slot 3, which fills the array's four.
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
