/*
 * Converts one repository's entry between its JSON object and the struct. The asset namespace is
 * taken as stored, without a check that it can name a folder.
 */
#include "Core/RunConfiguration/RepositoryRunConfiguration.h"

namespace vosk {

RepositoryRunConfiguration RepositoryRunConfiguration::fromJson(const duzudevi::JsonObjectReader& reader)
{
    RepositoryRunConfiguration configuration;
    configuration.type = reader.get<RepoType>("type");
    configuration.assetNamespace = reader.getOptional<QString>("assetNamespace");
    configuration.lastBuild = reader.getOptional<XcodeBuildArguments>("lastBuild");
    return configuration;
}

duzudevi::Json RepositoryRunConfiguration::toJson() const
{
    duzudevi::Json object = duzudevi::Json::object();
    object["type"] = duzudevi::enumToString(type);
    // Unset optionals are left out rather than written as null, so an entry with only a type stays
    // {"type": "game"}.
    if (assetNamespace)
        object["assetNamespace"] = *assetNamespace;
    if (lastBuild)
        object["lastBuild"] = lastBuild->toJson();
    return object;
}

} // namespace vosk
