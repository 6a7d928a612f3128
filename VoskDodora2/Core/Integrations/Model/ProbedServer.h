#pragma once

#include "Foundation/CancellationToken.h"
#include "Integrations/IntegrationCatalog.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace duzudevi {
class HttpClient;
class MCPCredentials;
} // namespace duzudevi

namespace vosk {

// What trying a remote MCP server before adding it found: the catalog read
// over a connection of the attempt's own (never one the app keeps), and the
// server's icon.
struct ProbedServer {
    duzudevi::IntegrationCatalog catalog;
    // PNG bytes, or none when the server lists no usable icon.
    std::optional<QByteArray> icon;

    // Connects with the credentials (60 s to the first byte, 300 s idle),
    // reads the tools and prompts, closes the session, then fetches the
    // icon. A failed read drops the connection unclosed and throws what the
    // connection threw; CancelledError as soon as the token is cancelled.
    // The session must outlive the call.
    static QCoro::Task<ProbedServer> probe(QUrl address, std::shared_ptr<duzudevi::MCPCredentials> credentials,
                                           duzudevi::HttpClient* session, duzudevi::CancellationToken cancellation);

    // The name a new server is stored under: the entered name trimmed when
    // that leaves text; else the display name of the server the catalog
    // describes, when not blank; else the address's host; else "MCP Server".
    QString displayName(const std::optional<QString>& entered, const QUrl& address) const;
};

} // namespace vosk
