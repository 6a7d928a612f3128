#pragma once

#include "Core/Repositories/GitHubOwnerSummary.h"
#include "Core/Repositories/GitHubRepository.h"

#include <chrono>
#include <exception>
#include <vector>

// What the repository browser tells analytics about each load: its size,
// pages and time when it completed, or why it failed.
namespace vosk::GitHubRepositoriesReport {

// "github_repositories_loaded".
void reportLoaded(const std::vector<GitHubRepository>& repositories, const std::vector<GitHubOwnerSummary>& owners,
                  int pageCount, std::chrono::steady_clock::time_point startedAt);
// "github_repositories_load_failed".
void reportLoadFailed(const std::exception& error, int pageCount, std::chrono::steady_clock::time_point startedAt);

} // namespace vosk::GitHubRepositoriesReport
