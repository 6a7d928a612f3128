#pragma once

#include "Foundation/CancellationToken.h"
#include "Integrations/CatalogPrompt.h"
#include "Integrations/MCPConnectionInfo.h"
#include "MCP/MCPExchangeResult.h"
#include "MCP/MCPHeaderFields.h"
#include "MCP/MCPMessageHandlers.h"
#include "MCP/MCPParameterHeaders.h"
#include "MCP/MCPPromptMessage.h"
#include "MCP/MCPResourceContents.h"
#include "MCP/MCPResourcesPage.h"
#include "MCP/MCPServerDescription.h"
#include "MCP/MCPTimeouts.h"
#include "MCP/MCPToolResult.h"
#include "MCP/MCPToolsListing.h"
#include "Values/JSONValue.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace duzudevi {

class HttpClient;
class MCPConnectionState;
class MCPCredentials;

// The client of one remote MCP server, one per MCP integration. It lives on
// the GUI thread and its coroutines resume there, so its state changes only
// between waits; every wait lets other operations of the same connection
// run. The state is shared with the operations under way, so a connection
// let go while they wait does not cut them short.
//
// Sessions come in two eras: the newer one ("server/discover", no session)
// is tried first; a server that does not understand it gets the legacy
// handshake ("initialize", with a session id the server may hand out).
// Operations fail with MCPError, CancelledError when their token was
// cancelled, or what the credentials threw.
class MCPConnection : public QObject {
    Q_OBJECT

public:
    // Receives a short text each time the server reports a tool call's progress.
    using ProgressHandler = std::function<void(const QString& progress)>;

    static const QStringList& newerEraVersions();
    static const QStringList& legacyVersions();
    static const std::vector<qint64>& discoveryErrorCodes();

    // What a server may make one listing read at most.
    static constexpr int maximumListPages = 200;
    static constexpr int maximumListedTools = 5000;

    // A non-https address is refused, before any credential is read, by
    // every operation that would send something. The session must outlive the connection and every operation of it.
    MCPConnection(QUrl url, std::shared_ptr<MCPCredentials> credentials, HttpClient& session,
                  MCPTimeouts timeouts = {}, std::optional<MCPConnectionInfo> connectionInfo = std::nullopt,
                  QObject* parent = nullptr);
    ~MCPConnection() override;

    const QUrl& url() const;
    const MCPTimeouts& timeouts() const;
    std::optional<MCPConnectionInfo> connectionInfo() const;
    // Present exactly while the connection counts as open.
    std::optional<MCPServerDescription> description() const;
    std::optional<QString> legacySessionID() const;
    bool isLegacySessionOpen() const;
    qint64 nextRequestID() const;

    // Opens a session, or joins the opening under way: callers that arrive
    // while one runs share its outcome, and a caller that gives up does not
    // end it. Also on an open connection a call without an opening under
    // way performs a whole handshake again.
    QCoro::Task<MCPServerDescription> open();
    // Ends a legacy session that has an id with a DELETE; never fails. A
    // newer-era connection, or a legacy one without id, stays as it is.
    QCoro::Task<> close();
    // Once set, letting go of the connection closes it as close() does: for
    // a connection the registry replaced while others still held it.
    void closeWhenReleased();

    // Sends one JSON-RPC request over the session, opening it when needed,
    // and gives the "result" of the server's response.
    QCoro::Task<JSONValue> request(QString method, JSONValue::Object params, std::optional<QString> name,
                                   MCPHeaderFields headers, std::optional<QString> progressToken, bool mayResend,
                                   MCPElicitationHandler onElicitation, MCPNotificationHandler onNotification,
                                   CancellationToken cancellation = {});

    // Every page of the tool list, at most maximumListPages pages and
    // maximumListedTools tools (the rest is dropped and logged).
    QCoro::Task<MCPToolsListing> listTools(CancellationToken cancellation = {});
    // The tool's parameter headers go with the call in the newer era.
    QCoro::Task<MCPToolResult> callTool(QString name, JSONValue arguments,
                                        MCPParameterHeaders::Annotations headerAnnotations, bool mayResend,
                                        MCPElicitationHandler onElicitation, ProgressHandler onProgress,
                                        CancellationToken cancellation = {});
    QCoro::Task<MCPResourcesPage> listResources(std::optional<QString> cursor, CancellationToken cancellation = {});
    QCoro::Task<std::vector<MCPResourceContents>> readResource(QString uri, MCPElicitationHandler onElicitation,
                                                               CancellationToken cancellation = {});
    // The "result" of reading the resource, unchanged.
    QCoro::Task<JSONValue> readResourceResult(QString uri, MCPElicitationHandler onElicitation,
                                              CancellationToken cancellation = {});
    QCoro::Task<std::vector<CatalogPrompt>> listPrompts(CancellationToken cancellation = {});
    QCoro::Task<std::vector<MCPPromptMessage>> getPrompt(QString name, std::map<QString, QString> arguments,
                                                         MCPElicitationHandler onElicitation,
                                                         CancellationToken cancellation = {});

    // One message as one POST, with the credential fields and their renewal
    // after a 401. Without an id no response is looked for. Server requests
    // in the answer stream are answered, notifications handed on.
    QCoro::Task<MCPExchangeResult> post(JSONValue message, std::optional<qint64> id, MCPHeaderFields headers,
                                        MCPElicitationHandler onElicitation, MCPNotificationHandler onNotification,
                                        CancellationToken cancellation = {});

    // The text a progress notification gives for the call with this token;
    // none when the message is not progress for that call.
    static std::optional<QString> progressText(const JSONValue& message, const QString& progressToken);

private:
    std::shared_ptr<MCPConnectionState> m_state;
};

} // namespace duzudevi
