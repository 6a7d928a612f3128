#pragma once

#include "Logging/VidivLogger.h"
#include "Providers/AIProvider.h"
#include "WireFormats/RequestTokenTotals.h"

#include <QString>
#include <optional>

namespace duzudevi {

// What a response parser reads of its loop, and the two things it advances:
// the token totals (only for answers it accepts) and the provider's request id.
struct RoundParsingState {
    AIProvider provider = AIProvider::openAI;
    QString model;
    QString traceID;
    qint64 round = 0;
    // Earlier rounds of the request that paused the model's turn.
    qint64 pauseTurnCount = 0;
    // Question cards raised in this request wait for the person.
    bool hasPendingFormCards = false;

    RequestTokenTotals totals;
    std::optional<QString> latestProviderRequestID;

    // The request id for a log field, or "missing".
    QString requestIDForLog() const { return latestProviderRequestID.value_or(QStringLiteral("missing")); }
    // "trace_id", "provider" (the raw value), "model" and "round".
    LogFields requestLogFields() const;
};

} // namespace duzudevi
