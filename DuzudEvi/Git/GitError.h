#pragma once

#include "Foundation/UserFacingError.h"

namespace duzudevi {

// The git layer's own failures. The message is shown to the person and given
// to the model as it stands.
class GitError : public UserFacingError {
public:
    enum class Kind {
        refused,
        notARepository,
        alreadyARepository,
        noCommits,
        nothingToCommit,
        signInRequired,
        credentialsRejected,
    };

    // A refusal whose wording belongs to one operation, telling what to do next.
    static GitError refused(const QString& message);
    static GitError notARepository();
    static GitError alreadyARepository();
    static GitError noCommits();
    static GitError nothingToCommit();
    static GitError signInRequired();
    static GitError credentialsRejected();

    Kind kind() const { return m_kind; }

    // Same kind, and for a refusal the same text.
    bool operator==(const GitError& other) const;

private:
    GitError(Kind kind, const QString& message, const QString& code);

    Kind m_kind;
};

} // namespace duzudevi
