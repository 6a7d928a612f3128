#pragma once

#include "AgentLoop/AgentLoop.h"
#include "Providers/AIProvider.h"

#include <QCoroTask>
#include <QMap>
#include <QString>
#include <functional>
#include <optional>

namespace duzudevi {

// How the requests of one agent request or compaction reach their model.
// Resolved anew for each, so a key entered in Accounts or a newly prepared
// hosted endpoint takes effect with the next request.
struct ProviderRequestConfig {
    AIProvider provider = AIProvider::openAI;
    QString baseURL;
    // The ChatGPT access token, the OpenAI API key or the hosted endpoint's key.
    QString apiKey;
    QMap<QString, QString> extraHeaders;
    // The account (ChatGPT) or tier and model (hosted) under which a
    // conversation's provider context is kept; absent with an API key.
    std::optional<QString> contextScope;
    // Gives a new credential after a refusal; absent where none can be had.
    std::function<QCoro::Task<ProviderCredentials>()> refreshCredentials;
    QString model;
    qint64 maxToolRounds = 0;
    QString systemPrompt;
};

} // namespace duzudevi
