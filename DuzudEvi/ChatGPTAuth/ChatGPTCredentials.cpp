/*
 * Builds the request headers from the account and residency held here plus the shared originator
 * and user agent; the residency and FedRAMP headers are left out when their field is unset or
 * false.
 */
#include "ChatGPTAuth/ChatGPTCredentials.h"

#include "ChatGPTAuth/ChatGPTAuth.h"

namespace duzudevi {

QMap<QString, QString> ChatGPTCredentials::requestHeaders() const
{
    QMap<QString, QString> headers{
        {QStringLiteral("ChatGPT-Account-Id"), accountID},
        {QStringLiteral("originator"), ChatGPTAuth::originator()},
        {QStringLiteral("User-Agent"), ChatGPTAuth::userAgent()},
    };
    if (residency)
        headers.insert(QStringLiteral("x-openai-internal-codex-residency"), *residency);
    if (isFedRAMP)
        headers.insert(QStringLiteral("X-OpenAI-Fedramp"), QStringLiteral("true"));
    return headers;
}

} // namespace duzudevi
