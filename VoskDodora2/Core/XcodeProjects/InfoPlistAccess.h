#pragma once

#include "Core/XcodeProjects/XcodeProjectAccess.h"
#include "Foundation/PropertyList.h"

#include <QString>
#include <optional>

namespace vosk {

// Where an app's Info.plist lies: the app target's "INFOPLIST_FILE" (else
// "<name>/Info.plist"), and whether Xcode generates it instead.
struct InfoPlistPlace {
    QString path;
    bool exists = false;
    // No file, and the target has "GENERATE_INFOPLIST_FILE" YES.
    bool generated = false;
};

// Single keys of an app's Info.plist.
namespace XcodeProjectManager {

InfoPlistPlace infoPlistPlace(const ProjectFolder& folder, const PbxProject& project,
                              const std::optional<QString>& target, const QString& name);

// The key's text, or none; infoPlistNotFound, or writeFailed when unreadable.
std::optional<QString> readInfoPlist(const ProjectFolder& folder, const QString& name, const QString& key);
std::optional<QString> displayName(const ProjectFolder& folder, const QString& name);
std::optional<QString> version(const ProjectFolder& folder, const QString& name);
std::optional<QString> build(const ProjectFolder& folder, const QString& name);

void setInfoPlistValue(const ProjectFolder& folder, const QString& name, const QString& key, const QString& value);
void setDisplayName(const ProjectFolder& folder, const QString& name, const QString& value);
void setVersion(const ProjectFolder& folder, const QString& name, const QString& value);
void setBuild(const ProjectFolder& folder, const QString& name, const QString& value);

// The same on a known file.
std::optional<QString> readInfoPlistFile(const QString& path, const QString& key);
// Written beneath the root (ProjectFolder::root).
void setInfoPlistFileValue(const QString& path, const QString& key, const QString& value, const QString& root);
// The file's property list with the key set, for a change that writes it
// with others; the failures of setInfoPlistFileValue.
duzudevi::PropertyList infoPlistWithValue(const QString& path, const QString& key, const QString& value);

} // namespace XcodeProjectManager

} // namespace vosk
