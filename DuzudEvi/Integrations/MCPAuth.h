#pragma once

#include "Integrations/MCPOAuthConfiguration.h"
#include "Json/Json.h"

#include <QStringList>

#include <variant>

namespace duzudevi {

class JsonValueReader;

// How the requests of an MCP server or web API are signed. Written as an
// object with exactly one member named after the case.
struct MCPAuth {
    // Requests carry no credentials.
    struct None {
        bool operator==(const None&) const = default;
    };
    // Every request carries these headers; their values live in the keychain.
    struct Headers {
        QStringList names;
        bool operator==(const Headers&) const = default;
    };
    // The person signs in; tokens and client secret live in the keychain.
    struct OAuth {
        MCPOAuthConfiguration configuration;
        bool operator==(const OAuth&) const = default;
    };

    std::variant<None, Headers, OAuth> value;

    static MCPAuth none() { return {None{}}; }
    static MCPAuth headers(QStringList names) { return {Headers{std::move(names)}}; }
    static MCPAuth oauth(MCPOAuthConfiguration configuration) { return {OAuth{std::move(configuration)}}; }

    // The header names of the headers case; nothing for the others.
    const QStringList* headerNames() const;
    const MCPOAuthConfiguration* oauthConfiguration() const;

    bool operator==(const MCPAuth&) const = default;

    // Fails with "Invalid number of keys found, expected one." unless exactly
    // one member names a case.
    static MCPAuth decode(const JsonValueReader& value);
    Json toJson() const;
};

} // namespace duzudevi
