#pragma once

#include "Core/Probes/RepositoryProbe.h"
#include "Json/Json.h"
#include "Storage/AgentScope.h"
#include "Tools/AgentTool.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <variant>
#include <vector>

// The four tools that read and change an iOS app's Xcode project
// ("xcode_project", "xcode_swift_packages", "xcode_entitlements",
// "xcode_app_extensions"): their definitions, status lines and dispatch.
namespace vosk::XcodeProjectTools {

struct Result {
    bool success = false;
    QString message;
};

// The project one call works on.
struct Project {
    RepositoryProbe probe;
    QString xcodeProject;

    // The folder that holds the .xcodeproj.
    QString folder() const;
};

const QSet<QString>& toolNames();
// Each tool's actions, in their schema's order.
const std::map<QString, QStringList>& actions();
// The four definitions, for the keys of the repositories with a project.
std::vector<duzudevi::Json> toolDefinitions(const QStringList& repositories);
// Never throws; calls on one project run one after another.
Result execute(const duzudevi::AgentTool& call, const duzudevi::AgentScope& scope);
std::optional<QString> progressLine(const duzudevi::AgentTool& call, bool finished);
// The project of the call's repository, or a refusal for the model.
std::variant<Project, QString> locateProject(const duzudevi::Json& parameters, const duzudevi::AgentScope& scope);

// The app icon's image file, from the folder holding the .xcodeproj and the project's name.
std::optional<QString> appIconImage(const QString& projectFolder, const QString& projectName);

// The target's path from the base folder, both with links resolved ("." when equal).
QString relativePath(const QString& base, const QString& target);

} // namespace vosk::XcodeProjectTools
