#pragma once

#include "Core/Repositories/ScopedRepository.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

// Which of the workspace's repositories the chat's page comes from, so
// that the browser can offer to publish that repository's site: a page
// served by a repository's local run, or its published site itself.
namespace vosk::BrowserPublishSource {

struct Facts {
    // The page the chat's browser shows.
    std::optional<QUrl> pageURL;
    // In the workspace's order.
    std::vector<ScopedRepository> reachedRepositories;
    // The address the repository's local web run serves while it is up;
    // none while it starts or when it has no run.
    std::function<std::optional<QUrl>(const ScopedRepository& repository)> servedURL;
    // The link of the repository's live site; none while it is not live.
    std::function<std::optional<QString>(const ScopedRepository& repository)> siteLink;
};

// The first repository whose run serves the page's port, else the first
// whose live site has the page's host; none for a page without a host.
std::optional<ScopedRepository> servingRepository(const Facts& facts);

} // namespace vosk::BrowserPublishSource
