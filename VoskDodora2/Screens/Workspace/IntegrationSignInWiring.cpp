/*
 * Picks the integration that waits for the person and keeps the workspace's bars up to date with
 * it. The model's integrations and states are translated into the workspace's own types, and
 * IntegrationSignInChoice decides among them. follow runs the choice again on each of the model's
 * two change signals, and bar turns the chosen entry back into the model's full integration.
 */
#include "Screens/Workspace/IntegrationSignInWiring.h"

#include "Core/Integrations/Model/IntegrationsModel.h"
#include "Core/Workspace/IntegrationSignInChoice.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Screens/Integrations/IntegrationSignInBar.h"
#include "Screens/Workspace/WorkspaceBarStack.h"

#include <QPointer>

namespace vosk::IntegrationSignInWiring {

namespace {

// Without a default case, a compiler can warn when a new kind is added. A value outside the listed
// kinds falls through to ready, which asks nothing of the person.
WorkspaceIntegration::State signInWiringState(duzudevi::IntegrationState::Kind kind)
{
    switch (kind) {
    case duzudevi::IntegrationState::Kind::needsSignIn:
        return WorkspaceIntegration::State::needsSignIn;
    case duzudevi::IntegrationState::Kind::keyRefused:
        return WorkspaceIntegration::State::keyRefused;
    case duzudevi::IntegrationState::Kind::unreachable:
        return WorkspaceIntegration::State::unreachable;
    case duzudevi::IntegrationState::Kind::ready:
        break;
    }
    return WorkspaceIntegration::State::ready;
}

std::optional<WorkspaceIntegration> signInWiringChoice(const IntegrationsModel& model, const QSet<QString>& offIDs)
{
    QList<WorkspaceIntegration> listed;
    // The model's order is kept, as the choice is for the first integration that fits.
    for (const duzudevi::Integration& integration : model.integrations())
        listed.append({integration.id, integration.name, integration.isOn});
    // States are keyed by integration id; an integration for which the model holds no state has no
    // entry here.
    QHash<QString, WorkspaceIntegration::State> states;
    for (auto state = model.states().cbegin(); state != model.states().cend(); ++state)
        states.insert(state.key(), signInWiringState(state.value().kind));
    return IntegrationSignInChoice::integrationNeedingSignIn(listed, states, offIDs);
}

} // namespace

Choice integrationNeedingSignIn(IntegrationsModel& model, WorkspaceState& state)
{
    QPointer<IntegrationsModel> held(&model);
    QPointer<WorkspaceState> workspace(&state);
    return [held, workspace]() -> std::optional<WorkspaceIntegration> {
        if (!held || !workspace)
            return std::nullopt;
        // The switched-off ids are read on every call, so the closure sees the switches as they
        // stand then. With the model or the workspace gone, nothing is chosen.
        return signInWiringChoice(*held, workspace->integrationOffIDs());
    };
}

std::function<QWidget*(const WorkspaceIntegration&, std::function<void()>)> bar(IntegrationsModel& model)
{
    QPointer<IntegrationsModel> held(&model);
    return [held](const WorkspaceIntegration& chosen, std::function<void()> onEnterKey) -> QWidget* {
        // The chosen entry carries only an id, a name and a switch, while the bar needs the whole
        // integration. It may have been removed since the choice, which gives an empty widget.
        const std::optional<duzudevi::Integration> integration = held ? held->integration(chosen.id) : std::nullopt;
        if (!integration)
            return new QWidget;
        auto* signInBar = new IntegrationSignInBar(*integration, held);
        // The bar is both sender and context, so the connection ends with it; an empty onEnterKey
        // is allowed and does nothing.
        QObject::connect(signInBar, &IntegrationSignInBar::enterKeyRequested, signInBar, [onEnterKey] {
            if (onEnterKey)
                onEnterKey();
        });
        return signInBar;
    };
}

void follow(WorkspaceBarStack& bars, IntegrationsModel& model, Choice choice)
{
    // Changes one field in a copy of the current inputs and sets the whole back, so what the other
    // bars are fed stays as it was. Holding the bars by reference works because they are the
    // context of both connections below, which end when the bars are destroyed.
    const auto rechoose = [&bars, choice] {
        WorkspaceBarStack::Inputs inputs = bars.inputs();
        inputs.integrationNeedingSignIn = choice();
        bars.setInputs(std::move(inputs));
    };
    // Nothing is chosen at the time of wiring: the first choice comes with the next signal, so an
    // integration already waiting has to reach the inputs another way.
    QObject::connect(&model, &IntegrationsModel::integrationsChanged, &bars, rechoose);
    QObject::connect(&model, &IntegrationsModel::statesChanged, &bars, rechoose);
}

} // namespace vosk::IntegrationSignInWiring
