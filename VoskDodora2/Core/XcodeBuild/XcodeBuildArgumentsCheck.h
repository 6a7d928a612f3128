#pragma once

#include "Core/Build/BuildLayout.h"
#include "Json/Json.h"
#include "Core/Repositories/ScopedRepository.h"
#include "Core/RunConfiguration/XcodeBuildArguments.h"
#include "Storage/AgentScope.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vosk::XcodeBuildTool {

// Checks an xcode_build call's arguments into the build's arguments, with
// paths relative to the project root. Throws ToolFailure with the refusal the
// model reads; changes nothing on disk.
XcodeBuildArguments parseBuildArguments(const duzudevi::Json& parameters, const ScopedRepository& repository,
                                        const duzudevi::AgentScope& scope, const BuildLayout& layout);

// A workspace or project argument: none when not given, else the existing
// path relative to the project root, whose extension must be the given one.
std::optional<QString> pathArgument(const char* name, const QString& extension, const duzudevi::Json& parameters,
                                    const duzudevi::AgentScope& scope);

// The "env" argument: none when absent, else its KEY=VALUE entries.
std::optional<QStringList> parseEnvironment(const duzudevi::Json* value);

} // namespace vosk::XcodeBuildTool
