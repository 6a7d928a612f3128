#pragma once

#include "Json/JsonReader.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace vosk {

// One repository of the signed-in person as GitHub's REST API describes it,
// for the screens that browse and clone repositories. Decoding is strict: a
// required key that is missing or null, or any value of the wrong type,
// fails the whole repository.
struct GitHubRepository {
    struct Owner {
        QString login;
        std::optional<QUrl> avatarURL;
        // The kind of account, such as "Organization".
        QString type;

        static Owner fromJson(const duzudevi::JsonObjectReader& object);
        bool operator==(const Owner&) const = default;
    };

    // The person's rights on the repository.
    struct Permissions {
        std::optional<bool> admin;
        std::optional<bool> maintain;
        std::optional<bool> push;
        std::optional<bool> triage;
        std::optional<bool> pull;

        static Permissions fromJson(const duzudevi::JsonObjectReader& object);
        bool operator==(const Permissions&) const = default;
    };

    struct License {
        QString name;

        static License fromJson(const duzudevi::JsonObjectReader& object);
        bool operator==(const License&) const = default;
    };

    qint64 id = 0;
    QString name;
    QString fullName;
    Owner owner;
    std::optional<QString> summary;
    bool isPrivate = false;
    std::optional<QString> visibility;
    bool isFork = false;
    bool isArchived = false;
    std::optional<bool> isTemplate;
    QUrl htmlURL;
    QString cloneURL;
    std::optional<QString> homepage;
    std::optional<QString> language;
    qint64 stargazersCount = 0;
    qint64 forksCount = 0;
    qint64 openIssuesCount = 0;
    qint64 size = 0;
    std::optional<QString> defaultBranch;
    std::optional<QStringList> topics;
    std::optional<License> license;
    std::optional<Permissions> permissions;
    std::optional<QDateTime> pushedAt;
    std::optional<QDateTime> updatedAt;
    std::optional<QDateTime> createdAt;

    static GitHubRepository fromJson(const duzudevi::JsonObjectReader& object);
    bool operator==(const GitHubRepository&) const = default;

    // The description without surrounding white space; none when empty.
    std::optional<QString> trimmedSummary() const;
    // "Admin", "Maintain", "Write", "Triage" or "Read": the highest right held.
    std::optional<QString> accessLabel() const;
    // The homepage as an http(s) address with a host, "https://" assumed
    // when no scheme is written.
    std::optional<QUrl> homepageURL() const;
    // The list's search: the text (spaces and tabs trimmed) in the full
    // name, the description or a topic, ignoring case; empty matches all.
    bool matches(const QString& search) const;
};

} // namespace vosk
