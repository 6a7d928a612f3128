#pragma once

#include "Providers/AIProvider.h"
#include "Foundation/HttpRequest.h"
#include "Json/Json.h"

#include <QCoroTask>
#include <QMap>
#include <QString>

// One model request outside the agent loop, for short utility prompts whose
// answer is plain text (a chat's title): no conversation, no tools, no
// retries. The caller resolves the credentials, asks AIProviderSettings for
// the wire format of their model and provider, and calls the matching format.
// Failures are VidivError values; errors of the transport, of the ChatGPT
// credentials and of JSON reading pass through unchanged. Main thread.
namespace vosk::OneShotModelClient {

// Where and how to reach a provider's model.
struct Credentials {
    duzudevi::AIProvider provider = duzudevi::AIProvider::freeModels;
    // The API key, or for a ChatGPT sign-in the access token.
    QString apiKey;
    // A path is appended to it.
    QString baseURL;
    // The resolved model id.
    QString model;
    // Extra request headers.
    QMap<QString, QString> headers;
    // True only for OpenAI through a ChatGPT sign-in.
    bool usesChatGPTBackend = false;

    bool operator==(const Credentials&) const = default;
};

// The provider's model as requests will use it, with the API key, the
// ChatGPT tokens (refreshed first when needed) or the hosted endpoint.
QCoro::Task<Credentials> oneShotCredentials(duzudevi::AIProvider provider, QString model);

// The answer text, as received, in each of the three wire formats.
QCoro::Task<QString> anthropicMessages(Credentials credentials, QString system, QString prompt, qint64 maxTokens);
QCoro::Task<QString> chatCompletions(Credentials credentials, QString system, QString prompt, qint64 maxTokens);
QCoro::Task<QString> responses(Credentials credentials, QString system, QString prompt, qint64 maxTokens);

// A JSON POST to the base URL with the path appended, the headers set over
// "Content-Type: application/json". Refuses, unsent, an address that is
// neither https nor this machine's loopback: keys and tokens go nowhere else.
duzudevi::HttpRequest makeRequest(const QString& baseURL, const QString& path, const QMap<QString, QString>& headers,
                                  const duzudevi::Json& body);

// Sends the request and gives the answer's top-level JSON object; a status
// outside 200-299 is logged and thrown as an apiError.
QCoro::Task<duzudevi::Json> responseJSON(duzudevi::HttpRequest request, duzudevi::AIProvider provider);

} // namespace vosk::OneShotModelClient
