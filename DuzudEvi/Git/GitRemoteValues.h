#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace duzudevi {

struct GitRemote {
    QString name;
    // The fetch address as configured; "" when none is set.
    QString url;
    // Only when a separate push address is configured.
    std::optional<QString> pushURL;

    bool operator==(const GitRemote&) const = default;
};

// How one remote-tracking reference moved in a fetch.
struct GitRefUpdate {
    // Short name.
    QString name;
    // 7-digit ids; absent before when the reference is new, after when it is gone.
    std::optional<QString> oldSHA;
    std::optional<QString> newSHA;

    bool operator==(const GitRefUpdate&) const = default;
};

struct GitFetchResult {
    // The remote's name as the caller gave it.
    QString remote;
    std::vector<GitRefUpdate> updates;
};

struct GitPushResult {
    QString remote;
    QString localBranch;
    QString remoteBranch;
    // 7-digit ids; no old one when the remote branch is new.
    std::optional<QString> oldSHA;
    QString newSHA;
    // The upstream this push configured.
    std::optional<QString> upstreamSet;
};

} // namespace duzudevi
