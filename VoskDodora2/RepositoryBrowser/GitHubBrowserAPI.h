#pragma once

#include "RepositoryBrowser/GitHubBrowserError.h"
#include "RepositoryBrowser/GitHubRepository.h"

#include <QByteArray>
#include <QUrl>

#include <QCoroTask>

#include <optional>
#include <vector>

// The repository browser's own small GitHub client: the person's
// repositories page by page, whether GitHub still accepts the stored token,
// and where the app's authorization can be reviewed. It keeps no state;
// the token is the GitHub sign-in's.
namespace vosk::GitHubAPI {

struct RepositoryPage {
    // In GitHub's order.
    std::vector<GitHubRepository> repositories;
    // The following page; none on the last one.
    std::optional<QUrl> next;
};

enum class TokenCheck { accepted, rejected, unknown };

// The first page: up to 100 repositories the person owns, collaborates on
// or reaches through an organisation, the most recently pushed first.
QUrl repositoriesURL();

// One page at the address (repositoriesURL() or an earlier page's next).
// Throws APIError, or the transport's error unchanged.
QCoro::Task<RepositoryPage> listRepositories(QUrl page);

// Whether GitHub accepts the stored token; never throws.
QCoro::Task<TokenCheck> currentUser();

// GitHub's page for this app's authorization; none without a client id.
std::optional<QUrl> revokeAccessURL();

// The signed-in person's token; none when signed out.
std::optional<QString> storedToken();

// The rel="next" address of a Link header field, only when it is https on
// the API host: the token is never sent anywhere else.
std::optional<QUrl> nextPage(const std::optional<QByteArray>& linkField);

} // namespace vosk::GitHubAPI
