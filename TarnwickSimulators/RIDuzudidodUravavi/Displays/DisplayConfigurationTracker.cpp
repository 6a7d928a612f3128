#include "RIDuzudidodUravavi/Displays/DisplayConfigurationTracker.h"

#include "RIDuzudidodUravavi/Displays/DisplayConfigurationFollower.h"

#include <algorithm>

namespace riduzudidoduravavi {

namespace {

using ActiveDisplay = SimulatorDisplayConfiguration::ActiveDisplay;

// Which display the resolution names as active, in the configuration's terms.
ActiveDisplay activeDisplayOf(const SimulatorDisplayResolution& resolution)
{
    if (const SimulatorDisplayTarget* target = resolution.asTarget()) {
        const SimulatorInteractionDisplay& display = target->interactionDisplay();
        if (const SimulatorDisplay* identified = display.display())
            return ActiveDisplay::identified(*identified);
        return ActiveDisplay::unidentified(display.geometry());
    }
    if (resolution.isTransitioning())
        return ActiveDisplay::unresolved();
    switch (resolution.asFallback()->kind) {
    case SimulatorDisplayFallback::Kind::ambiguousActiveDisplays:
    case SimulatorDisplayFallback::Kind::noActiveIntegratedDisplay:
        return ActiveDisplay::unresolved();
    default:
        return ActiveDisplay::unknown();
    }
}

// Same length and the same target at every position: a change of name or
// primary flag alone keeps the generation.
bool basesMatch(const std::vector<SimulatorInteractionDisplay>& first, const std::vector<SimulatorInteractionDisplay>& second)
{
    return std::equal(first.begin(), first.end(), second.begin(), second.end(),
                      [](const SimulatorInteractionDisplay& a, const SimulatorInteractionDisplay& b) { return a.isSameTarget(b); });
}

} // namespace

DisplayConfigurationTracker::DisplayConfigurationTracker()
    : m_follower(std::make_shared<DisplayConfigurationFollower>())
{
}

DisplayConfigurationTracker::~DisplayConfigurationTracker() = default;

quint64 DisplayConfigurationTracker::nextSequence()
{
    std::scoped_lock lock(m_lock);
    return ++m_sequence;
}

std::optional<SimulatorDisplayConfiguration> DisplayConfigurationTracker::latest() const
{
    std::scoped_lock lock(m_lock);
    if (!m_current)
        return std::nullopt;
    return m_current->configuration;
}

DisplayConfigurationTracker::Recorded DisplayConfigurationTracker::record(const DisplayRead& read)
{
    const SimulatorDisplayResolution resolution = resolveDisplayReport(read.report);
    std::scoped_lock lock(m_lock);
    if (const auto* failed = read.report.asFailed())
        return {failed->error, resolution};
    if (m_newest && read.sequence < m_newest->sequence)
        return {m_newest->configuration, m_newest->resolution};
    SimulatorDisplayConfiguration configuration = buildConfiguration(read.report, resolution);
    m_newest = Newest{read.sequence, configuration, resolution};
    m_follower->deliver(configuration);
    return {std::move(configuration), resolution};
}

SimulatorDisplayConfiguration DisplayConfigurationTracker::configuration(const DisplayRead& read)
{
    Recorded recorded = record(read);
    if (auto* error = std::get_if<SimulatorCoreDeviceError>(&recorded.outcome))
        throw *error;
    return std::get<SimulatorDisplayConfiguration>(std::move(recorded.outcome));
}

SimulatorDisplayConfiguration DisplayConfigurationTracker::buildConfiguration(const SimulatorDisplayReport& report,
                                                                              const SimulatorDisplayResolution& resolution)
{
    if (const auto* transitioning = report.asTransitioning()) {
        SimulatorDisplayConfiguration configuration;
        if (m_current)
            configuration = m_current->configuration;
        else
            configuration.active = ActiveDisplay::unresolved();
        configuration.phase = SimulatorDisplayConfiguration::Phase::transitioning(transitioning->incoming);
        return configuration;
    }
    std::vector<SimulatorInteractionDisplay> basis;
    SimulatorDisplayConfiguration configuration;
    if (const auto* displays = report.asDisplays()) {
        for (const SimulatorDisplay& display : displays->displays)
            basis.push_back(SimulatorInteractionDisplay::identified(display));
        configuration.displays = displays->displays;
    } else {
        for (const SimulatorDisplayGeometry& geometry : report.asLegacy()->integrated)
            basis.push_back(SimulatorInteractionDisplay::legacy(geometry));
    }
    configuration.active = activeDisplayOf(resolution);
    if (!m_current)
        configuration.generation = 1;
    else if (basesMatch(basis, m_current->basis))
        configuration.generation = m_current->configuration.generation;
    else
        configuration.generation = m_current->configuration.generation + 1;
    configuration.phase = SimulatorDisplayConfiguration::Phase::settledPhase();
    m_current = Current{configuration, std::move(basis)};
    return configuration;
}

} // namespace riduzudidoduravavi
