#pragma once

#include <QString>
#include <QStringList>

namespace duzudevi {

// The commit whose checks a github_checks status call shows.
struct ChecksCommit {
    // The full commit id.
    QString sha;
    // What the agent asked about: "pull request #12", the ref as given, or
    // the current branch's name.
    QString label;
    // Remarks for under the summary line (unpushed local commits).
    QStringList notes;

    bool operator==(const ChecksCommit&) const = default;
};

} // namespace duzudevi
