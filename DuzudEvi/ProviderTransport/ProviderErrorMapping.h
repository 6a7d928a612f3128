#pragma once

#include "ProviderTransport/ProviderErrorPayload.h"
#include "ProviderTransport/ProviderHttpResponse.h"
#include "ProviderTransport/ProviderNetworkError.h"
#include "Logging/VidivLogger.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace duzudevi {

// Reads the few facts the HTTP result rules decide on out of provider error
// bodies, response headers and transport failures. Every function is pure.
namespace ProviderErrorMapping {

// Never fails: a body that is not a JSON object gives only the raw text.
ProviderErrorPayload parseProviderErrorPayload(const std::optional<QByteArray>& body);

// The first of the provider request id headers the response carries.
std::optional<QString> providerRequestID(const ProviderHttpResponse& response);

// The request was refused as too long for the model's context window.
bool isContextOverflow(int statusCode, const std::optional<QByteArray>& body);

// The Responses endpoint refused to send reasoning summaries.
bool isReasoningSummaryRefusal(const std::optional<QByteArray>& body);

// The person's text for a 429 that is about the ChatGPT plan or the OpenAI
// account rather than an ordinary rate limit; absent for the latter. A reset
// time on the same day as now is shown without its date.
std::optional<QString> usageLimitMessage(const std::optional<QByteArray>& body, const QDateTime& now);

// The person's text for a provider error code, else the provider's own
// message, else a general sentence.
QString providerErrorMessage(const std::optional<QString>& code, const std::optional<QString>& message);

// Only failures that happen before any connection exists are worth repeating.
bool isRetryableNetworkError(const ProviderNetworkError& error);
bool isRetryableNetworkCode(URLErrorCode code);

// Fields that help diagnose a transport failure in the logs.
LogFields streamErrorDetails(const ProviderNetworkError& error);

} // namespace ProviderErrorMapping

} // namespace duzudevi
