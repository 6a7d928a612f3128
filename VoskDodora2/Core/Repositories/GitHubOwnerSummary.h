#pragma once

#include "Core/Repositories/GitHubRepository.h"

#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace vosk {

// One owner of the person's GitHub repositories, as the owners page lists
// it: who it is, what kind of account, and how many of the repositories it
// owns.
struct GitHubOwnerSummary {
    // In the order the owners page shows the kinds.
    enum class Kind { viewer = 0, organization = 1, user = 2 };

    // The login as written on the owner's repositories.
    QString login;
    // The avatar on the owner's first repository in the list.
    std::optional<QUrl> avatarURL;
    Kind kind = Kind::user;
    qint64 repositoryCount = 0;

    bool operator==(const GitHubOwnerSummary&) const = default;

    // The owners of the repositories, grouped by exact login: the signed-in
    // person first (their login matched ignoring case), then organisations,
    // then other users, each kind sorted by login in the person's language
    // ignoring case. Without a viewer login nobody counts as the viewer.
    static std::vector<GitHubOwnerSummary> ownersOf(const std::vector<GitHubRepository>& repositories,
                                                    const std::optional<QString>& viewerLogin);
};

} // namespace vosk
