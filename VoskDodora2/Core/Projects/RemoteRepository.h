#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace vosk::ProjectIntake {

// A repository to clone, as read from an address the person pasted or the
// agent gave.
struct RemoteRepository {
    // The address to clone, as read (a trailing ".git" kept).
    QUrl url;
    // The last path component without ".git".
    QString name;

    bool operator==(const RemoteRepository&) const = default;
};

// The address with white space and line breaks trimmed from both ends.
QString trimmedAddress(const QString& address);
// Whether the trimmed address is an SSH address ("git@…" or "ssh://…").
bool isSSHAddress(const QString& trimmed);

// Whether the address names a user or a password before its host, which
// no clone takes: sign-in goes through GitHub, never through the address.
bool addressCarriesUserInfo(const QString& address);

// Reads an address: "owner/repo" is a repository on GitHub, "host.tld/path"
// gets "https://" in front. Gives none for SSH addresses, for schemes other
// than https (http only to this computer's loopback host), for addresses
// carrying a user name or password, and for addresses without a host or a
// repository name.
std::optional<RemoteRepository> parseRemoteRepository(const QString& address);

} // namespace vosk::ProjectIntake
