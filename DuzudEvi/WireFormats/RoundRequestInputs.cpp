/*
 * Derives the session id, the backend test and the body bytes from a round's inputs. The methods
 * are const and leave the inputs as they are, so the same set can serve a rebuild.
 */
#include "WireFormats/RoundRequestInputs.h"

#include "ProviderTransport/ProviderSessionID.h"
#include "Json/StrictJsonText.h"
#include "ChatGPTAuth/ChatGPTAuth.h"
#include "Configuration/Vidiv.h"

namespace duzudevi {

QString RoundRequestInputs::sessionID() const
{
    return ProviderSessionID::sessionID(conversationID, scope ? scope->root() : std::nullopt, traceID);
}

bool RoundRequestInputs::isChatGPTBackend() const
{
    return baseURL == ChatGPTAuth::codexBaseURL();
}

// The serializer returns either bytes or an error text. The early return handles the bytes, so
// reading the QString alternative in the log call below cannot throw. The failed body itself is
// not logged.
std::optional<QByteArray> RoundRequestInputs::serializedBody(const Json& body, const QString& failureMessage) const
{
    auto serialized = StrictJsonText::compact(body);
    if (auto* bytes = std::get_if<QByteArray>(&serialized))
        return std::move(*bytes);
    Vidiv::logger()->log(VidivLogLevel::error, failureMessage,
                         {{QStringLiteral("action"), QStringLiteral("serialize_request_body")},
                          {QStringLiteral("error"), std::get<QString>(serialized)},
                          {QStringLiteral("trace_id"), traceID},
                          {QStringLiteral("provider"), enumToString(provider)},
                          {QStringLiteral("model"), model},
                          {QStringLiteral("round"), round}});
    return std::nullopt;
}

} // namespace duzudevi
