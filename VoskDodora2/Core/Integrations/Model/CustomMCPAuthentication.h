#pragma once

#include "Core/Integrations/Model/MCPHeaderField.h"
#include "Integrations/MCPAuth.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <variant>
#include <vector>

namespace vosk {

// How the person chose to authenticate a server or web API they add.
struct CustomMCPAuthentication {
    // Sent as "Authorization": "Bearer " + the key.
    struct APIKey {
        QString key;
        bool operator==(const APIKey&) const = default;
    };
    // Sent with every request.
    struct Headers {
        std::vector<MCPHeaderField> rows;
        bool operator==(const Headers&) const = default;
    };
    // A client registration of the person's own, used by the sign-in.
    struct OAuthClient {
        QString id;
        std::optional<QString> secret;
        QStringList scopes;
        bool operator==(const OAuthClient&) const = default;
    };
    // Find out what the server needs.
    struct Automatic {
        bool operator==(const Automatic&) const = default;
    };

    std::variant<APIKey, Headers, OAuthClient, Automatic> value;

    static CustomMCPAuthentication apiKey(QString key) { return {APIKey{std::move(key)}}; }
    static CustomMCPAuthentication headers(std::vector<MCPHeaderField> rows) { return {Headers{std::move(rows)}}; }
    static CustomMCPAuthentication oauthClient(QString id, std::optional<QString> secret, QStringList scopes)
    {
        return {OAuthClient{std::move(id), std::move(secret), std::move(scopes)}};
    }
    static CustomMCPAuthentication automatic() { return {Automatic{}}; }

    const OAuthClient* oauthClientValue() const { return std::get_if<OAuthClient>(&value); }
    // apiKey or headers: the person typed the credentials.
    bool sendsHeaders() const;

    // The header values the requests carry: for a key "Authorization" =
    // "Bearer " + the key trimmed of white space and line breaks; for rows
    // each name trimmed of white space (rows left blank dropped) to its value
    // as typed, a later row of the same name winning; nothing for the other
    // cases. Throws IntegrationConnectError::invalidHeaderName for a name
    // that is not an HTTP token and invalidHeaderValue for a value holding
    // CR, LF or NUL, so outside input never shapes the request's framing.
    std::map<QString, QString> headerValues() const;
    // The stored authentication of a key or rows: their header names,
    // sorted; none for the other cases. Throws as headerValues does.
    duzudevi::MCPAuth storedAuth() const;

    bool operator==(const CustomMCPAuthentication&) const = default;
};

} // namespace vosk
