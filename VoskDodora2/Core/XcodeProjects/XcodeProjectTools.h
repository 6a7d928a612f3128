#pragma once

#include "Json/Json.h"
#include "Storage/AgentScope.h"
#include "Tools/AgentTool.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The tools that edit an iOS app's Xcode project ("xcode_project",
// "xcode_swift_packages", "xcode_entitlements", "xcode_app_extensions").
// The project editor is not part of the application yet: none is offered,
// a call answers "Unknown tool <name>.", and no app icon is found.
namespace vosk::XcodeProjectTools {

struct Result {
    bool success = false;
    QString message;
};

const QSet<QString>& toolNames();
// The definitions for the repositories that have an Xcode project.
std::vector<duzudevi::Json> toolDefinitions(const QStringList& repositories);
Result execute(const duzudevi::AgentTool& call, const duzudevi::AgentScope& scope);
std::optional<QString> progressLine(const duzudevi::AgentTool& call, bool finished);
// The largest image of the project's app icon set, from the folder holding
// the .xcodeproj and the project's name.
std::optional<QString> appIconImage(const QString& projectFolder, const QString& projectName);

} // namespace vosk::XcodeProjectTools
