#pragma once

#include "Foundation/UserFacingError.h"
#include "Values/JSONValue.h"
#include "MCP/MCPAuthChallenge.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace duzudevi {

// Every failure of the MCP client. message() (and errorDescription()) is the
// plain sentence for the person; code() names the case in snake_case.
class MCPError : public UserFacingError {
public:
    enum class Kind {
        invalidURL,
        unauthorized,
        insufficientScope,
        http,
        rpc,
        unsupportedVersions,
        invalidResponse,
        timedOut,
        network,
        streamEnded,
        inputRequired,
    };

    static MCPError invalidURL(const QString& address);
    static MCPError unauthorized(std::optional<MCPAuthChallenge> challenge);
    static MCPError insufficientScope(MCPAuthChallenge challenge);
    static MCPError http(int status, std::optional<QString> message);
    static MCPError rpc(qint64 code, const QString& message, std::optional<JSONValue> data);
    static MCPError unsupportedVersions(const QStringList& versions);
    static MCPError invalidResponse(const QString& detail);
    static MCPError timedOut(const QString& sentence);
    static MCPError network(const QString& sentence);
    static MCPError streamEnded();
    static MCPError inputRequired();

    Kind kind() const { return m_kind; }
    const QString& errorDescription() const { return message(); }

    // What the case carries; each is empty or absent for the other cases.
    // The address (invalidURL), the detail (invalidResponse), the sentence
    // (timedOut, network) or the message (http, rpc).
    const QString& text() const { return m_text; }
    const std::optional<MCPAuthChallenge>& challenge() const { return m_challenge; }
    int status() const { return m_status; }
    std::optional<QString> httpMessage() const;
    qint64 rpcCode() const { return m_rpcCode; }
    const std::optional<JSONValue>& rpcData() const { return m_rpcData; }
    const QStringList& versions() const { return m_versions; }

    bool operator==(const MCPError& other) const;

    // The server's own message in the body of a failing HTTP answer, or none.
    static std::optional<QString> serverMessage(const std::optional<JSONValue>& parsedBody, const QByteArray& body,
                                                const std::optional<QString>& contentType);

private:
    MCPError(Kind kind, const QString& description);

    Kind m_kind;
    QString m_text;
    bool m_hasHttpMessage = false;
    std::optional<MCPAuthChallenge> m_challenge;
    int m_status = 0;
    qint64 m_rpcCode = 0;
    std::optional<JSONValue> m_rpcData;
    QStringList m_versions;
};

} // namespace duzudevi
