/*
 * Builds the short texts and yes/no answers that go into replies and errors about pull requests.
 * The functions keep no state, and both the shown name and the API path come from a
 * GitHubRepository made on the spot.
 */
#include "ToolEngine/PullRequestTexts.h"

#include "GitHub/GitHubRepository.h"
#include "Json/UntypedJson.h"

#include <algorithm>

namespace duzudevi::PullRequestTexts {

QString repositoryName(const QString& owner, const QString& name)
{
    return GitHubRepository{owner, name}.fullName();
}

QString repositoryPath(const QString& owner, const QString& name, const QString& what)
{
    return GitHubRepository{owner, name}.apiPath(what);
}

QString pullRequestWords(qint64 number, const QString& owner, const QString& name)
{
    return QStringLiteral("pull request #") + QString::number(number) + QStringLiteral(" in ") + repositoryName(owner, name);
}

QString gitHubSaid(const GitHubAPIError& error)
{
    return QStringLiteral("GitHub said: \"") + error.githubMessage() + QStringLiteral("\".");
}

bool hasStatus(const GitHubAPIError& error, std::initializer_list<int> statuses)
{
    // A failure that carries no status matches nothing, so the optional is tested before it is
    // read.
    return error.status() && std::find(statuses.begin(), statuses.end(), *error.status()) != statuses.end();
}

bool isTrue(const Json& object, std::string_view key)
{
    const Json* value = UntypedJson::member(object, key);
    // A missing key, a null and the string "true" all give false.
    return value && value->is_boolean() && value->get<bool>();
}

QString shortSHA(const std::optional<QString>& sha)
{
    return sha.value_or(QString()).left(7);
}

} // namespace duzudevi::PullRequestTexts
