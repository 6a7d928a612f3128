/*
 * Decodes a repository from a JSON object and derives what the screens show from its raw fields.
 * Decoding uses the reader's required and optional accessors, with two helpers for addresses and
 * dates that report malformed text through the reader's fail. The derived values are computed on
 * each call and leave the fields as they were decoded.
 */
#include "Core/Repositories/GitHubRepository.h"

#include "Foundation/BlankTrimming.h"
#include "Foundation/InternetDateTime.h"

using duzudevi::JsonObjectReader;
using duzudevi::JsonValueReader;

namespace vosk {

namespace {

QUrl urlOf(const JsonValueReader& value)
{
    // QUrl also accepts relative references as valid, so the scheme is checked too:
    // "github.com/a/b" parses but has no scheme and is refused.
    const QUrl url(value.asString(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        value.fail(QStringLiteral("is not an address"));
    return url;
}

std::optional<QUrl> optionalURL(const JsonObjectReader& object, std::string_view key)
{
    if (const auto value = object.optional(key))
        return urlOf(*value);
    return std::nullopt;
}

std::optional<QDateTime> optionalDate(const JsonObjectReader& object, std::string_view key)
{
    // Only absence gives none here; text that is present but does not parse as a date fails the
    // decoding.
    const auto value = object.optional(key);
    if (!value)
        return std::nullopt;
    const std::optional<QDateTime> moment = duzudevi::parseInternetDateTime(value->asString());
    if (!moment)
        value->fail(QStringLiteral("is not an internet date-time"));
    return moment;
}

} // namespace

GitHubRepository::Owner GitHubRepository::Owner::fromJson(const JsonObjectReader& object)
{
    return {object.get<QString>("login"), optionalURL(object, "avatar_url"), object.get<QString>("type")};
}

GitHubRepository::Permissions GitHubRepository::Permissions::fromJson(const JsonObjectReader& object)
{
    // Filled by position, and all five members have the same type, so this order must follow the
    // declaration in Permissions: a mismatch would still compile and swap rights.
    return {object.getOptional<bool>("admin"), object.getOptional<bool>("maintain"), object.getOptional<bool>("push"),
            object.getOptional<bool>("triage"), object.getOptional<bool>("pull")};
}

GitHubRepository::License GitHubRepository::License::fromJson(const JsonObjectReader& object)
{
    return {object.get<QString>("name")};
}

GitHubRepository GitHubRepository::fromJson(const JsonObjectReader& object)
{
    GitHubRepository repository;
    repository.id = object.get<qint64>("id");
    repository.name = object.get<QString>("name");
    repository.fullName = object.get<QString>("full_name");
    repository.owner = object.get<Owner>("owner");
    repository.summary = object.getOptional<QString>("description");
    repository.isPrivate = object.get<bool>("private");
    repository.visibility = object.getOptional<QString>("visibility");
    repository.isFork = object.get<bool>("fork");
    repository.isArchived = object.get<bool>("archived");
    repository.isTemplate = object.getOptional<bool>("is_template");
    // This address must be well formed or decoding fails. The clone URL and the homepage are kept
    // as plain text, so an odd homepage does not cost the repository; homepageURL() judges it
    // later.
    repository.htmlURL = urlOf(object.required("html_url"));
    repository.cloneURL = object.get<QString>("clone_url");
    repository.homepage = object.getOptional<QString>("homepage");
    repository.language = object.getOptional<QString>("language");
    repository.stargazersCount = object.get<qint64>("stargazers_count");
    repository.forksCount = object.get<qint64>("forks_count");
    repository.openIssuesCount = object.get<qint64>("open_issues_count");
    repository.size = object.get<qint64>("size");
    repository.defaultBranch = object.getOptional<QString>("default_branch");
    repository.topics = object.getOptional<QStringList>("topics");
    repository.license = object.getOptional<License>("license");
    repository.permissions = object.getOptional<Permissions>("permissions");
    repository.pushedAt = optionalDate(object, "pushed_at");
    repository.updatedAt = optionalDate(object, "updated_at");
    repository.createdAt = optionalDate(object, "created_at");
    return repository;
}

std::optional<QString> GitHubRepository::trimmedSummary() const
{
    // A missing description and one of white space alone both end as none.
    const QString trimmed = summary.value_or(QString()).trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

std::optional<QString> GitHubRepository::accessLabel() const
{
    if (!permissions)
        return std::nullopt;
    // The order matters, since the first right that is true gives the label and an absent flag
    // counts as false. With admin false, maintain absent, and push, triage and pull true, the
    // result is "Write".
    const std::pair<std::optional<bool>, const char*> ranks[] = {
        {permissions->admin, "Admin"}, {permissions->maintain, "Maintain"}, {permissions->push, "Write"},
        {permissions->triage, "Triage"}, {permissions->pull, "Read"}};
    for (const auto& [flag, label] : ranks) {
        if (flag.value_or(false))
            return QString::fromLatin1(label);
    }
    return std::nullopt;
}

std::optional<QUrl> GitHubRepository::homepageURL() const
{
    QString text = homepage.value_or(QString()).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (!text.contains(QStringLiteral("://")))
        text.prepend(QStringLiteral("https://"));
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"https" && scheme != u"http") || url.host().isEmpty())
        return std::nullopt;
    return url;
}

bool GitHubRepository::matches(const QString& search) const
{
    const QString text = duzudevi::trimmedOfSpacesAndTabs(search);
    if (text.isEmpty())
        return true;
    // The search is one phrase, not separate words: "foo bar" does not find "foo/bar".
    const auto holds = [&text](const QString& field) { return field.contains(text, Qt::CaseInsensitive); };
    if (holds(fullName) || (summary && holds(*summary)))
        return true;
    // Kept in a named list so that begin and end belong to the same object; two separate value_or
    // calls would give iterators into different temporaries.
    const QStringList allTopics = topics.value_or(QStringList());
    return std::any_of(allTopics.begin(), allTopics.end(), holds);
}

} // namespace vosk
