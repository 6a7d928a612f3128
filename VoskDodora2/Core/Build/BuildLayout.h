#pragma once

#include "Core/RunConfiguration/XcodeBuildArguments.h"
#include "Storage/AgentScope.h"

#include <QSet>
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

    // "." components dropped and ".." taking out the component before it
    // (or dropped at the front); "." when nothing is left.
    static QString normalizePath(const QString& path);
    // The path below the base folder (no leading "/"), or its last component
    // when it lies outside or is the base itself.
    static QString relativePath(const QString& path, const QString& base);
    // The same against the layout's library.
    static QString relativePath(const QString& path, const BuildLayout& layout);
    // The path (below the library) as seen from the base (below the library
    // too): "." for the base itself, "../Kit/Kit.xcodeproj" from a sibling.
    static QString pathFromBase(const QString& path, const QString& base);

    // The arguments with their workspace and project, given relative to the
    // project folder, made relative to the library.
    XcodeBuildArguments rebasedArguments(XcodeBuildArguments arguments, const QString& projectFolder) const;
    // Each folder relative to the library; a build machine that served a set
    // of folders still serves a layout whose set holds them all.
    QSet<QString> folderKeys() const;

    bool operator==(const BuildLayout&) const = default;
};

} // namespace vosk
