#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace duzudevi {

// The Bearer challenge of one answer's "WWW-Authenticate" header: where the
// server's sign-in metadata is and which scopes it wants.
struct MCPAuthChallenge {
    // One challenge of a header: its scheme (case kept) and its parameters
    // under lower-cased names.
    struct Challenge {
        QString scheme;
        QMap<QString, QString> parameters;

        bool operator==(const Challenge&) const = default;
    };

    std::optional<QUrl> resourceMetadata;
    // Absent when the challenge has no "scope" parameter; empty when it is empty.
    std::optional<QStringList> scopes;
    std::optional<QString> error;
    std::optional<QString> errorDescription;

    bool operator==(const MCPAuthChallenge&) const = default;

    // The first Bearer challenge of the header value, or none.
    static std::optional<MCPAuthChallenge> init(const std::optional<QString>& headerValue);

    static QList<Challenge> parseChallenges(const QString& headerValue);
    // Reads one parameter value starting at position and moves position past it.
    static QString parseValue(const QString& headerValue, qsizetype& position);
};

} // namespace duzudevi
