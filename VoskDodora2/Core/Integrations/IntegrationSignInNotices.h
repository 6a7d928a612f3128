#pragma once

namespace vosk {

class CompletionNotificationController;
class IntegrationsModel;

// From now on the controller announces each integration of the model that
// comes to wait for a sign-in or a new key, and takes the notice back when it
// no longer waits. Both live for the process.
void announceIntegrationSignIns(IntegrationsModel& model, CompletionNotificationController& controller);

} // namespace vosk
