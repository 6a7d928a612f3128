#pragma once

#include "Core/Repositories/GitHubBrowserError.h"
#include "Core/Repositories/GitHubRepository.h"

#include "Foundation/CancellationToken.h"
#include "GitHubAuth/GitHubAccount.h"

#include <QByteArray>
#include <QUrl>

#include <QCoroTask>

#include <optional>
#include <vector>

namespace vosk {
class WebSignInSheet;
}

// The repository browser's own small GitHub client: the person's
// repositories page by page, whether GitHub still accepts the stored token,
// a sign-in started from a screen, and where the app's authorization can be
// reviewed. It keeps no state; the token is the GitHub sign-in's.
namespace vosk::GitHubAPI {

struct RepositoryPage {
    // In GitHub's order.
    std::vector<GitHubRepository> repositories;
    // The following page; none on the last one.
    std::optional<QUrl> next;
    // GitHub named a following page the token may not go to (off the API
    // host, or not https), so the list ends here short of its end.
    bool nextRefused = false;
};

enum class TokenCheck { accepted, rejected, unknown };

// The first page: up to 100 repositories the person owns, collaborates on
// or reaches through an organisation, the most recently pushed first.
QUrl repositoriesURL();

// One page at the address (repositoriesURL() or an earlier page's next).
// Throws APIError, or the transport's error unchanged (CancelledError once
// the token is cancelled).
QCoro::Task<RepositoryPage> listRepositories(QUrl page, duzudevi::CancellationToken cancellation = {});

// Whether GitHub accepts the stored token; never throws.
QCoro::Task<TokenCheck> currentUser();

// The screen a sign-in was started from, as analytics names it.
enum class SignInSource { integrations, gitHubRepos, reauthenticationCard };
QString sourceText(SignInSource source);

// Signs in to GitHub with the page shown in the sheet, and reports the
// sign-in to analytics. The redirect reaches the app as a "tarnwick:" link
// (GitHubAuth::offerRedirect). None when the person gave up in the waiting
// window or a newer sign-in replaced this one. Throws
// GitHubAuth::SignInError, SignInPageError when no browser could be opened,
// or what completing the sign-in throws.
QCoro::Task<std::optional<duzudevi::GitHubAccount>> reauthenticate(SignInSource source, WebSignInSheet* sheet);

// GitHub's page for this app's authorization; none without a client id.
std::optional<QUrl> revokeAccessURL();

// The signed-in person's token; none when signed out.
std::optional<QString> storedToken();

// The rel="next" address of a Link header field, only when it is https on
// the API host: the token is never sent anywhere else.
std::optional<QUrl> nextPage(const std::optional<QByteArray>& linkField);

} // namespace vosk::GitHubAPI
