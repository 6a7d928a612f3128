#pragma once

#include <QString>

namespace duzudevi {

// The author the system writes into its commits, merge commits and
// left-changes stash entries.
struct CommitIdentity {
    QString name;
    QString email;

    bool operator==(const CommitIdentity&) const = default;
};

} // namespace duzudevi
