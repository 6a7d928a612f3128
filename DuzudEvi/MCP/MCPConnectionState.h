#pragma once

#include "Foundation/CancellationToken.h"
#include "Foundation/SharedOutcome.h"
#include "Integrations/MCPConnectionInfo.h"
#include "MCP/MCPExchangeResult.h"
#include "MCP/MCPHeaderFields.h"
#include "MCP/MCPMessageHandlers.h"
#include "MCP/MCPRequestChannel.h"
#include "MCP/MCPServerDescription.h"
#include "MCP/MCPTimeouts.h"
#include "Values/JSONValue.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace duzudevi {

class HttpClient;
class MCPCredentials;

// The session of one MCPConnection and what runs on it: the handshakes of
// both eras, closing, and the POST of each message with its credentials.
// Shared by the connection and every operation under way, each of which
// keeps it alive while it waits. GUI thread only.
class MCPConnectionState final : public QObject,
                                 public MCPRequestChannel,
                                 public std::enable_shared_from_this<MCPConnectionState> {
    Q_OBJECT

public:
    MCPConnectionState(QUrl url, std::shared_ptr<MCPCredentials> credentials, HttpClient& session,
                       MCPTimeouts timeouts, std::optional<MCPConnectionInfo> connectionInfo);

    const QUrl url;
    const std::shared_ptr<MCPCredentials> credentials;
    HttpClient& session;
    const MCPTimeouts timeouts;

    std::optional<MCPServerDescription> description;
    std::optional<MCPConnectionInfo> info;
    std::optional<QString> sessionID;
    bool legacySessionOpen = false;
    qint64 nextRequestID = 1;
    bool closesWhenReleased = false;

    // The shared opening: starts one when none runs, else joins it.
    QCoro::Task<MCPServerDescription> openSession();
    QCoro::Task<> close();

    // Whether the session is still there: an operation left to run on by
    // itself may end after it.
    bool hasSession() const;

    // "MCP-Protocol-Version" and "Mcp-Session-Id", each when known.
    MCPHeaderFields applyHeaders() const;

    // The request loop's view of the session.
    bool hasDescription() const override;
    std::optional<MCPConnectionInfo> connectionInfo() const override;
    std::optional<QString> legacySessionID() const override;
    bool isLegacySessionOpen() const override;
    QCoro::Task<void> open() override;
    qint64 takeNextRequestID() override;
    void forgetSession() override;
    void forgetLegacySession() override;
    // The credential layer of one message: sign it, renew once after a 401,
    // and turn refusals into MCPError. A non-https address fails at once.
    QCoro::Task<MCPExchangeResult> post(JSONValue message, std::optional<qint64> id, MCPHeaderFields headers,
                                        MCPElicitationHandler onElicitation, MCPNotificationHandler onNotification,
                                        CancellationToken cancellation) override;
    void cancelRequest(qint64 id) override;

private:
    QPointer<HttpClient> m_sessionGuard;

    QCoro::Task<MCPServerDescription> runOpening();
    QCoro::Task<MCPServerDescription> establish();
    QCoro::Task<MCPServerDescription> discover(QString version);
    QCoro::Task<MCPServerDescription> initialize();
    // Posts a message that awaits no answer, for the answers to the server's requests.
    static QCoro::Task<void> send(std::shared_ptr<MCPConnectionState> state, JSONValue message,
                                  MCPHeaderFields headers);
    void requireHttpsAddress() const;

    std::optional<SharedOutcome<MCPServerDescription>> m_opening;
};

} // namespace duzudevi
