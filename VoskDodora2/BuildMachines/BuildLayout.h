#pragma once

#include "Storage/AgentScope.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vosk {

// Where a build's folders sit: the deepest folder holding every project
// folder of the chat (what a build machine mirrors), the project root, and
// the project folders themselves.
struct BuildLayout {
    QString library;
    QString root;
    QStringList folders;

    // None when the scope has no root.
    static std::optional<BuildLayout> make(const duzudevi::AgentScope& scope);

    // "." components dropped and ".." taking out the component before it.
    static QString normalizePath(const QString& path);
    // The path below the library folder (no leading "/"), or its last
    // component when it lies outside.
    static QString relativePath(const QString& path, const BuildLayout& layout);

    struct XcodeContainer {
        // Relative to the owner folder.
        std::optional<QString> workspace;
        std::optional<QString> project;
    };
    // The .xcworkspace and .xcodeproj at the repository's top level, else one
    // folder down (hidden entries skipped, bundles not entered); none without either.
    static std::optional<XcodeContainer> xcodeContainer(const QString& ownerKey, const QString& owner);

    bool operator==(const BuildLayout&) const = default;
};

} // namespace vosk
