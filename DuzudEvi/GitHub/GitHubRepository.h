#pragma once

#include <QString>

#include <optional>

namespace duzudevi {

// A repository on GitHub, as read from a git remote address. Only names
// GitHub itself allows are kept, since both go into API paths that carry
// the person's token.
struct GitHubRepository {
    // The user or organisation login, letter case as written in the address.
    QString owner;
    // The repository name without a trailing ".git".
    QString name;

    // "owner/name".
    QString fullName() const;
    // "/repos/<owner>/<name>", each name one percent-encoded path segment.
    // Throws GitHubAPIError (the address error for what) when either name
    // is not one GitHub allows.
    QString apiPath(const QString& what) const;

    // The repository of an HTTPS, HTTP or GitHub SSH address on GitHub's web
    // host (or its "www." form); nothing for any other address, or when the
    // owner or name is not one GitHub allows.
    static std::optional<GitHubRepository> fromRemoteURL(const QString& address);

    // A login: letters, digits, "-" and "_" (the last for managed accounts).
    static bool isValidOwner(const QString& owner);
    // Letters, digits, ".", "-" and "_", but not "." or "..".
    static bool isValidName(const QString& name);

    // The host of GitHub's website, in the addresses of repositories on GitHub.
    static QString webHost();
    // Whether the address is HTTPS on GitHub's web host (scheme and host
    // compared without regard to case; a subdomain is another host). Anything
    // that does not parse is false. The git layer offers the GitHub token
    // only to these.
    static bool isGitHubHTTPS(const QString& address);

    bool operator==(const GitHubRepository&) const = default;
};

} // namespace duzudevi
