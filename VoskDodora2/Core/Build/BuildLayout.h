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

    bool operator==(const BuildLayout&) const = default;
};

} // namespace vosk
