/*
 * Builds the JSON text of a GitHub repository list and reads the full names back out of parsed
 * repositories, so a test can compare what it sent with what it got. An entry comes from
 * repositoryJson, and listOf joins entries into one response body.
 */
#pragma once

#include "Core/Repositories/GitHubRepository.h"

#include "Json/Json.h"
#include "Json/JsonText.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace repositorytesting {

// One repository of GitHub's list with every required field, owned by the
// part of the full name before "/".
inline duzudevi::Json repositoryJson(const QString& fullName, qint64 id, const char* ownerType = "User")
{
    // For "octo/tool" this gives "tool", and the login below takes "octo". A full name without "/"
    // leaves the name empty.
    const QString name = fullName.section(u'/', 1);
    return duzudevi::Json{{"id", id},
                          {"name", name.toStdString()},
                          {"full_name", fullName.toStdString()},
                          {"owner", {{"login", fullName.section(u'/', 0, 0).toStdString()}, {"type", ownerType}}},
                          {"private", false},
                          {"fork", false},
                          {"archived", false},
                          {"html_url", "https://github.com/" + fullName.toStdString()},
                          {"clone_url", "https://github.com/" + fullName.toStdString() + ".git"},
                          {"stargazers_count", 1},
                          {"forks_count", 2},
                          {"open_issues_count", 3},
                          {"size", 4}};
}

inline QStringList fullNamesOf(const std::vector<vosk::GitHubRepository>& repositories)
{
    // Order and duplicates are kept, so comparing the result also checks how the repositories were
    // sorted.
    QStringList names;
    for (const vosk::GitHubRepository& repository : repositories)
        names << repository.fullName;
    return names;
}

inline QByteArray listOf(const std::vector<duzudevi::Json>& repositories)
{
    return duzudevi::JsonText::compact(duzudevi::Json(repositories));
}

} // namespace repositorytesting
