#pragma once

#include "Json/JsonReader.h"

#include <QString>
#include <QStringList>
#include <map>
#include <optional>

namespace vosk {

// The arguments of one iOS build, recorded as a repository's last build.
struct XcodeBuildArguments {
    // Relative to the project folder.
    std::optional<QString> workspace;
    std::optional<QString> project;
    std::optional<QString> scheme;
    std::optional<QString> configuration;
    std::optional<std::map<QString, QString>> buildSettings;
    // "KEY=VALUE" entries.
    std::optional<QStringList> env;
    std::optional<QString> artifactName;
    std::optional<QString> xcodeVersion;

    // Absent members are left out; a null reads as absent.
    static XcodeBuildArguments fromJson(const duzudevi::JsonObjectReader& reader);
    duzudevi::Json toJson() const;

    bool operator==(const XcodeBuildArguments&) const = default;
};

} // namespace vosk
