#pragma once

#include "GitHub/GitHubAPIError.h"
#include "Json/Json.h"

#include <QString>

#include <optional>
#include <string_view>

// Pieces the github_pr actions share: how they name a pull request, quote
// GitHub and read GitHub's loosely typed answers.
namespace duzudevi::PullRequestTexts {

// "owner/name"
QString repositoryName(const QString& owner, const QString& name);
// "/repos/<owner>/<name>", each name one checked, percent-encoded segment.
QString repositoryPath(const QString& owner, const QString& name, const QString& what);
// "pull request #12 in owner/name"
QString pullRequestWords(qint64 number, const QString& owner, const QString& name);
// GitHub said: "<its message as it came>".
QString gitHubSaid(const GitHubAPIError& error);
// Whether the failure is GitHub answering with one of these statuses.
bool hasStatus(const GitHubAPIError& error, std::initializer_list<int> statuses);

// Whether the value at key is the JSON boolean true.
bool isTrue(const Json& object, std::string_view key);
// The first seven characters of a commit id, empty when it is absent.
QString shortSHA(const std::optional<QString>& sha);

} // namespace duzudevi::PullRequestTexts
