#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace vosk::IntegrationTools {

// Why a dispatched integration call failed, as its analytics event names it.
struct OutcomeNote {
    QString reason;
    std::optional<QString> detail;

    bool operator==(const OutcomeNote&) const = default;
};

// Filled by the handlers of one call, read by its caller once the call has
// ended; it starts empty for each call.
using OutcomeSlot = std::shared_ptr<std::optional<OutcomeNote>>;

// Takes a reason and an optional detail; the last pair reported wins.
using OutcomeRecorder = std::function<void(QString reason, std::optional<QString> detail)>;

OutcomeRecorder outcomeRecorder(OutcomeSlot slot);

} // namespace vosk::IntegrationTools
