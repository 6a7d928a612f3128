/*
 * Links the model to the notification controller: the controller gets a function that lists the
 * waiting sign-ins, and each change signal makes it sync again.
 */
#include "Core/Integrations/IntegrationSignInNotices.h"

#include "Core/Integrations/Model/IntegrationsModel.h"
#include "Core/Notifications/CompletionNotificationController.h"

namespace vosk {

void announceIntegrationSignIns(IntegrationsModel& model, CompletionNotificationController& controller)
{
    // The function holds the model by reference, so the model must outlive every use of it by the
    // controller.
    controller.readIntegrationSignInsFrom([&model] {
        QList<CompletionNotificationController::IntegrationSignIn> waiting;
        for (const duzudevi::Integration& integration : model.pendingSignIns()) {
            const std::optional<duzudevi::IntegrationState> state = model.state(integration.id);
            // The last field is true for a refused key; an integration without a known state
            // counts as not refused.
            waiting.append({integration.id, integration.name,
                            state && state->kind == duzudevi::IntegrationState::Kind::keyRefused});
        }
        return waiting;
    });
    QObject::connect(&model, &IntegrationsModel::signInsDidChange, &model,
                     [&controller] { controller.syncIntegrationSignIns(); });
}

} // namespace vosk
