#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace duzudevi {

struct Integration;

// The health of one integration as its last catalog read or tool call saw
// it. Kept in memory by the integrations model, never written to disk.
struct IntegrationState {
    enum class Kind { ready, needsSignIn, keyRefused, unreachable };

    Kind kind = Kind::ready;
    // needsSignIn: the scopes the server asked for; absent when it named none.
    std::optional<QStringList> scopes;
    // unreachable: the failure's own sentence.
    QString message;

    static IntegrationState ready() { return {}; }
    static IntegrationState needsSignIn(std::optional<QStringList> scopes) { return {Kind::needsSignIn, std::move(scopes), {}}; }
    static IntegrationState keyRefused() { return {Kind::keyRefused, std::nullopt, {}}; }
    static IntegrationState unreachable(QString message) { return {Kind::unreachable, std::nullopt, std::move(message)}; }

    // The state of a refused sign-in: keyRefused for an integration that
    // sends header keys, else needsSignIn with the scopes.
    static IntegrationState authFailure(const Integration& integration, std::optional<QStringList> scopes);

    // Waiting for the person: a sign-in or a new key.
    bool waitsForPerson() const { return kind == Kind::needsSignIn || kind == Kind::keyRefused; }

    bool operator==(const IntegrationState&) const = default;
};

} // namespace duzudevi
