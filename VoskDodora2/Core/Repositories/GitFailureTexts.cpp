/*
 * Turns a caught exception into two things: a sentence for the person and a short reason for
 * analytics. Both entry points find the exception's type by dynamic_cast, then go by kind for
 * GitError and by words in the message for LibGit2Error. The two libgit2 paths share classify(),
 * so the sentence and the reason rest on the same order of tests. Refused operations have no finer
 * kind, so their reason is read from the message by messageFailureReason().
 */
#include "Core/Repositories/GitFailureTexts.h"

#include "Foundation/CancellationToken.h"
#include "Foundation/HttpError.h"
#include "Git/GitError.h"
#include "Git/LibGit2Error.h"

#include <QStringList>

#include <utility>

namespace vosk::ProjectIntake {

namespace {

using duzudevi::GitError;
using duzudevi::LibGit2Error;

// The search is case-sensitive and the word lists here are lower case, so callers pass text that
// is already lower-cased.
bool containsAny(const QString& text, const QStringList& parts)
{
    for (const QString& part : parts) {
        if (text.contains(part))
            return true;
    }
    return false;
}

// The kinds of libgit2 failure told apart by their message, in the order they are tried.
enum class LibGit2Failure { signIn, notFound, unreachable, other };

// The first matching group decides, so a message with both "401" and "not found" is a sign-in
// failure, and one with "not found" and "resolve" is notFound rather than unreachable. A new word
// can therefore take messages away from the later groups.
LibGit2Failure classify(const LibGit2Error& error, const QStringList& notFoundWords)
{
    const QString message = error.libgit2Message().toLower();
    if (containsAny(message, {QStringLiteral("401"), QStringLiteral("authentication"), QStringLiteral("credentials")}))
        return LibGit2Failure::signIn;
    if (containsAny(message, notFoundWords))
        return LibGit2Failure::notFound;
    // These are parts of words too: "connect" also matches "connection" and "connecting".
    if (containsAny(message,
            {QStringLiteral("resolve"), QStringLiteral("network"), QStringLiteral("connect"),
                QStringLiteral("timed out")}))
        return LibGit2Failure::unreachable;
    return LibGit2Failure::other;
}

// Only a refused operation shows the error's own message, which says what was refused; the kinds
// named below have fixed sentences.
QString gitErrorMessage(const GitError& error)
{
    switch (error.kind()) {
    case GitError::Kind::refused:
        return error.message();
    case GitError::Kind::notARepository:
        return QStringLiteral("Not a git repository: the project has no .git at its root.");
    case GitError::Kind::alreadyARepository:
        return QStringLiteral("The project is already a git repository.");
    case GitError::Kind::noCommits:
        return QStringLiteral("The repository has no commits yet.");
    case GitError::Kind::nothingToCommit:
        return QStringLiteral("Nothing to commit: the selected files are identical to HEAD.");
    case GitError::Kind::signInRequired:
        return QStringLiteral("That repository needs sign-in. Sign in with GitHub, then try again.");
    case GitError::Kind::credentialsRejected:
        return QStringLiteral(
            "GitHub turned down the sign-in for that repository. Sign in again, or check the account can access it.");
    }
    // Reached by a kind the switch does not name, which then shows its own message.
    return error.message();
}

QString libGit2Message(const LibGit2Error& error)
{
    const QStringList notFound{
        QStringLiteral("404"), QStringLiteral("not found"), QStringLiteral("repository not found")};
    switch (classify(error, notFound)) {
    case LibGit2Failure::signIn:
        return QStringLiteral("That repository needs sign-in, and only GitHub sign-in is supported.");
    case LibGit2Failure::notFound:
        return QStringLiteral("No repository was found at that URL.");
    case LibGit2Failure::unreachable:
        return QStringLiteral("The repository could not be reached. Check the connection and try again.");
    case LibGit2Failure::other:
        break;
    }
    // An unclassified failure keeps libgit2's message in its original case; the lower-cased copy
    // serves only for matching.
    return QStringLiteral("Clone failed: ") + error.libgit2Message();
}

QString gitErrorReason(const GitError& error)
{
    switch (error.kind()) {
    case GitError::Kind::refused:
        // The rules compare lower-case words, so the message must be lowered here: "Already
        // exists" as written would miss its rule and end as "refused".
        return messageFailureReason(error.message().toLower());
    case GitError::Kind::notARepository:
        return QStringLiteral("not_a_repository");
    case GitError::Kind::alreadyARepository:
        return QStringLiteral("already_exists");
    case GitError::Kind::noCommits:
        return QStringLiteral("no_commits");
    case GitError::Kind::nothingToCommit:
        return QStringLiteral("nothing_to_commit");
    case GitError::Kind::signInRequired:
        return QStringLiteral("sign_in_required");
    case GitError::Kind::credentialsRejected:
        return QStringLiteral("credentials_rejected");
    }
    return QStringLiteral("other");
}

QString libGit2Reason(const LibGit2Error& error)
{
    switch (classify(error, {QStringLiteral("404"), QStringLiteral("not found")})) {
    case LibGit2Failure::signIn:
        // This differs from the "sign_in_required" of a GitError, so analytics can tell the two
        // sources apart.
        return QStringLiteral("auth_required");
    case LibGit2Failure::notFound:
        return QStringLiteral("not_found");
    case LibGit2Failure::unreachable:
        return QStringLiteral("network");
    case LibGit2Failure::other:
        break;
    }
    return QStringLiteral("libgit2");
}

} // namespace

QString userMessage(const std::exception& error)
{
    if (const auto* git = dynamic_cast<const GitError*>(&error))
        return gitErrorMessage(*git);
    if (const auto* libgit2 = dynamic_cast<const LibGit2Error*>(&error))
        return libGit2Message(*libgit2);
    // Every other exception, HTTP errors and cancellation included, gets the general description.
    return duzudevi::UserFacingError::descriptionOf(error);
}

QString gitFailureReason(const std::exception& error)
{
    // A cancelled operation has a reason of its own and is not counted under "other".
    if (dynamic_cast<const duzudevi::CancelledError*>(&error))
        return QStringLiteral("cancelled");
    if (const auto* git = dynamic_cast<const GitError*>(&error))
        return gitErrorReason(*git);
    if (const auto* libgit2 = dynamic_cast<const LibGit2Error*>(&error))
        return libGit2Reason(*libgit2);
    // Shares its reason with a libgit2 failure classified as unreachable, so both count as network
    // trouble.
    if (dynamic_cast<const duzudevi::HttpError*>(&error))
        return QStringLiteral("network");
    return QStringLiteral("other");
}

QString messageFailureReason(const QString& loweredMessage)
{
    // The table is built once, on the first call, and its order is part of the logic. A message
    // with "conflict" and "uncommitted changes" gives "conflicts", and one with "pull first" and
    // "in progress" gives "push_rejected". Put a narrower rule before a broader one that could
    // match the same text.
    static const std::pair<QStringList, QString> rules[] = {
        {{QStringLiteral("conflict")}, QStringLiteral("conflicts")},
        {{QStringLiteral("uncommitted changes"), QStringLiteral("untracked files")},
            QStringLiteral("uncommitted_changes")},
        {{QStringLiteral("pull first"), QStringLiteral("rejected the push")}, QStringLiteral("push_rejected")},
        {{QStringLiteral("already exists")}, QStringLiteral("already_exists")},
        {{QStringLiteral("not a valid")}, QStringLiteral("invalid_name")},
        {{QStringLiteral("in progress")}, QStringLiteral("operation_in_progress")},
        {{QStringLiteral("credentials")}, QStringLiteral("auth_required")},
        {{QStringLiteral("no local"), QStringLiteral("no remote"), QStringLiteral("has no branch"),
             QStringLiteral("unknown revision")},
            QStringLiteral("not_found")},
    };
    for (const auto& [parts, reason] : rules) {
        if (containsAny(loweredMessage, parts))
            return reason;
    }
    // Still tells analytics that the operation was refused, only without a known cause.
    return QStringLiteral("refused");
}

} // namespace vosk::ProjectIntake
