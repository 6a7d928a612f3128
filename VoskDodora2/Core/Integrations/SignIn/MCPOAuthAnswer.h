#pragma once

#include "Core/Integrations/SignIn/MCPOAuthWebSession.h"

#include "Foundation/CancellationToken.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace duzudevi {
class LoopbackCallbackServer;
}

// Opening a sign-in's page and waiting for the authorization server's
// answer. The page closes as soon as the wait ends, however it ends. GUI thread.
namespace vosk::MCPOAuthAnswer {

// Whether a "tarnwick:" link is the custom-scheme answer to the request
// with this state.
bool isSchemeAnswer(const QUrl& link, const QString& state);

// The answer that comes back as a "tarnwick://mcp-oauth" link offered to the
// pending browser sign-in. None when the person gave up, a newer sign-in
// replaced this one or the token was cancelled. Throws
// BrowserSignInError::pageNotOpened.
QCoro::Task<std::optional<QUrl>> fromLink(QUrl page, QString state, std::shared_ptr<MCPOAuthWebSession> session,
                                          duzudevi::CancellationToken cancellation);

// The answer the listener receives with this state. None when the person
// gave up or the token was cancelled. Throws BrowserSignInError::pageNotOpened
// and the listener's failures. The listener must outlive the wait.
QCoro::Task<std::optional<QUrl>> fromListener(QUrl page, QString state, duzudevi::LoopbackCallbackServer* listener,
                                              std::shared_ptr<MCPOAuthWebSession> session,
                                              duzudevi::CancellationToken cancellation);

} // namespace vosk::MCPOAuthAnswer
