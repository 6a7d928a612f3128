#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <chrono>

namespace duzudevi {

namespace ChatGPTAuth {
// The client id this build was configured with; empty when it has none.
QString buildClientID();
// The OpenAI API origin this build was configured with.
QString buildOpenAIAPIOrigin();
} // namespace ChatGPTAuth

// The outside service's addresses and this build's client id, with the
// production values as defaults. The application may replace them from its
// settings at launch; tests point them at fake servers on loopback.
struct ChatGPTAuthConfiguration {
    // The OAuth client id the sign-in service issued to this application (a
    // PKCE client: no secret). It comes from the build setting
    // TARNWICK_CHATGPT_CLIENT_ID; a build without one cannot sign in.
    QString clientID = ChatGPTAuth::buildClientID();
    // The sign-in issuer: an origin without a path.
    QUrl issuer = QUrl(QStringLiteral("https://auth.openai.com"));
    QString chatGPTOrigin = QStringLiteral("https://chatgpt.com");
    // Where the OpenAI API answers, from the build setting
    // TARNWICK_OPENAI_API_ORIGIN. It also prefixes the "/auth" and "/profile"
    // claim names of the tokens.
    QString openAIAPIOrigin = ChatGPTAuth::buildOpenAIAPIOrigin();
    QString originator = QStringLiteral("tarnwick");
    // Where the browser sign-in listens for its redirect, tried in order.
    QList<quint16> loopbackPorts{1455, 1457};

    // How long one request to the sign-in service may take.
    std::chrono::milliseconds requestTimeout{60'000};
    // How much longer the device-code polling waits after a "slow_down" answer.
    std::chrono::milliseconds deviceSlowDownStep{5'000};
};

namespace ChatGPTAuth {

// A copy of the process-wide configuration; safe from any thread.
ChatGPTAuthConfiguration configuration();
void setConfiguration(const ChatGPTAuthConfiguration& configuration);

} // namespace ChatGPTAuth
} // namespace duzudevi
