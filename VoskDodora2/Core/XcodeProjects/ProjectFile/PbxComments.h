#pragma once

#include "Core/XcodeProjects/ProjectFile/PbxProject.h"

#include <QHash>
#include <QString>
#include <optional>

namespace vosk {

// The comment Xcode writes after a reference to each kind of object ("Project
// object", "Debug", "main.swift in Sources", "Build configuration list for
// PBXNativeTarget \"App\""), worked out from the objects around it.
class PbxComments {
public:
    PbxComments(const PbxProject& project, const QString& projectName);

    // Already escaped for the inside of a comment; none for objects Xcode
    // writes without one (the main group).
    std::optional<QString> of(const QString& id) const;

private:
    std::optional<QString> unescapedOf(const QString& id) const;
    std::optional<QString> nameOrPath(const PbxProject::Object& object) const;
    std::optional<QString> buildFileComment(const QString& id, const PbxProject::Object& object) const;
    // The comment of what a build file builds; none for another build file.
    std::optional<QString> builtThingComment(const QString& id) const;
    std::optional<QString> phaseComment(const QString& isa, const PbxProject::Object& object) const;

    const PbxProject& m_project;
    const QString m_projectName;
    // Build file → its phase's name; configuration list → its owner; exception set → its folder.
    QHash<QString, QString> m_phaseNameOfBuildFile;
    QHash<QString, QString> m_ownerOfConfigurationList;
    QHash<QString, QString> m_folderOfExceptionSet;
};

} // namespace vosk
