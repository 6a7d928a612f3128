#pragma once

#include "Core/XcodeProjects/XcodeProjectAccess.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace vosk {

// One remote Swift package of a project.
struct SwiftPackageInfo {
    QString repositoryURL;
    QString productName;
    QString version;
    QString versionRule;

    bool operator==(const SwiftPackageInfo&) const = default;
};

// The local Swift packages of a project: their folders and the products used.
struct LocalSwiftPackages {
    QStringList paths;
    QStringList productNames;

    bool operator==(const LocalSwiftPackages&) const = default;
};

namespace XcodeProjectManager {

std::vector<SwiftPackageInfo> listPackages(const ProjectFolder& folder);
// Rule: "upToNextMajor", "upToNextMinor", "exact", "branch" or "revision".
QString addPackage(const ProjectFolder& folder, const QString& url, const QString& version, const QString& product,
                   const QString& rule);
QString removePackage(const ProjectFolder& folder, const QString& product);
LocalSwiftPackages listLocalPackages(const ProjectFolder& folder);
// The path relative to the project folder.
QString addLocalPackage(const ProjectFolder& folder, const QString& path, const QString& product);
// Drops the local product's dependencies, build files and folder reference.
bool removeLocalPackage(PbxProject& project, const QString& lowercasedProduct);

// The product name Xcode derives from a package URL.
QString packageProductName(const QString& url);

} // namespace XcodeProjectManager

} // namespace vosk
