#pragma once

#include "Core/Publishing/AccountSites.h"
#include "Json/JsonReader.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// The backend's answers on the account-site routes, read under the
// backend's reading rule: snake-case member names, unknown members ignored,
// a required member missing or null or any member of the wrong type failing
// the whole answer, and an empty body read as "{}".
namespace vosk::AccountSites {

// GET "sites".
struct Listing {
    std::vector<AccountSite> sites;

    static Listing fromJson(const duzudevi::JsonObjectReader& reader);
    static Listing decode(const QByteArray& body);
};

// One entry of GET "projects", read for its name.
struct ServerProject {
    QString id;
    std::optional<QString> name;

    static ServerProject fromJson(const duzudevi::JsonObjectReader& reader);
    // An array of projects; JSON null is an empty list.
    static std::vector<ServerProject> decodeList(const QByteArray& body);
};

// GET "projects/{id}/api-keys".
struct KeyListing {
    struct Key {
        QString name;
        std::optional<QString> updatedAt;

        static Key fromJson(const duzudevi::JsonObjectReader& reader);
    };
    std::vector<Key> keys;

    static KeyListing fromJson(const duzudevi::JsonObjectReader& reader);
    static KeyListing decode(const QByteArray& body);
};

// GET "projects/{id}/versions/{number}", read for the build's start.
struct VersionTimes {
    std::optional<QString> buildStartedAt;

    static VersionTimes fromJson(const duzudevi::JsonObjectReader& reader);
    static VersionTimes decode(const QByteArray& body);
};

// GET "projects/{id}/site" and PUT "projects/{id}/site/badge".
struct SiteBadge {
    std::optional<bool> badge;

    static SiteBadge fromJson(const duzudevi::JsonObjectReader& reader);
    // JSON null reads as an answer without a badge.
    static SiteBadge decode(const QByteArray& body);
};

} // namespace vosk::AccountSites
