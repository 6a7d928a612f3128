/*
 * Makes a callback that writes into the given slot; each call replaces the note, so the last
 * outcome wins.
 */
#include "Core/Integrations/Calls/IntegrationOutcomeRecorder.h"

namespace vosk::IntegrationTools {

OutcomeRecorder outcomeRecorder(OutcomeSlot slot)
{
    return [slot = std::move(slot)](QString reason, std::optional<QString> detail) {
        *slot = OutcomeNote{std::move(reason), std::move(detail)};
    };
}

} // namespace vosk::IntegrationTools
