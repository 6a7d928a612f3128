/*
 * Turns a tap on a repository type into a save or a removal, reports it to analytics and hands
 * back what the store then holds. choose() does these in that order, and an exception from the
 * save skips the other two. Nothing is remembered between calls: the caller passes the type it
 * believes is stored, and that value alone decides between setting and clearing.
 */
#include "Core/ProjectSettings/RepoTypeChoice.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Configuration/Vidiv.h"
#include "Foundation/EnumStrings.h"
#include "Foundation/UserFacingError.h"

namespace vosk::RepoTypeChoice {

namespace {

QString reported(const std::optional<RepoType>& type)
{
    return type ? duzudevi::enumToString(*type) : QStringLiteral("none");
}

void save(bool clears, RepoType tapped, const QString& projectFolder, const QString& key)
{
    if (clears)
        RunConfigurationStore::removeRepository(key, projectFolder);
    else
        RunConfigurationStore::setRepoType(tapped, key, projectFolder);
}

// The key "." reports in_plain_folder as false, any other key as true. A clearing carries no
// repo_type, only the previous one.
void report(bool cleared, RepoType tapped, const std::optional<RepoType>& previous, const QString& key, Source source)
{
    QVariantMap properties{
        {QStringLiteral("previous_repo_type"), reported(previous)},
        {QStringLiteral("source"), source == Source::run ? QStringLiteral("run") : QStringLiteral("project_details")},
        {QStringLiteral("in_plain_folder"), key != QStringLiteral(".")},
    };
    if (!cleared)
        properties.insert(QStringLiteral("repo_type"), duzudevi::enumToString(tapped));
    ProductAnalyticsManager::capture(cleared ? AnalyticsEvent::repoTypeCleared : AnalyticsEvent::repoTypeSet, properties);
}

} // namespace

std::optional<RepoType> stored(const QString& projectFolder, const QString& key)
{
    const std::optional<RepositoryRunConfiguration> entry = RunConfigurationStore::configuration(key, projectFolder);
    return entry ? std::optional(entry->type) : std::nullopt;
}

Outcome choose(RepoType tapped, std::optional<RepoType> current, const QString& projectFolder, const QString& key,
               Source source)
{
    // An empty optional equals no type, so a tap on a repository without a type always sets one.
    const bool clears = current == tapped;
    try {
        save(clears, tapped, projectFolder, key);
    } catch (const std::exception& error) {
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning, QStringLiteral("Saving the repo type failed"),
                                       {{QStringLiteral("action"), QStringLiteral("set_repo_type")},
                                        {QStringLiteral("error"), duzudevi::UserFacingError::descriptionOf(error)}});
        // Hands back the caller's own value without asking the store again.
        return {current, std::nullopt};
    }
    // The previous type comes from the caller's value, since the store has already been changed by
    // now.
    report(clears, tapped, current, key, source);
    return {stored(projectFolder, key), clears ? std::nullopt : std::optional(tapped)};
}

} // namespace vosk::RepoTypeChoice
