#pragma once

#include "Foundation/CancellationToken.h"
#include "Json/Json.h"
#include "Core/ToolResults/PackToolOutcome.h"
#include "Storage/AgentScope.h"
#include "Tools/AgentTool.h"

#include <QCoroTask>
#include <QStringList>
#include <vector>

// "generate_app_icon": draws an iOS app's icon with the image service and
// installs it at 1024 px into the app's asset catalog.
namespace vosk::AppIconTool {

inline const QString name = QStringLiteral("generate_app_icon");

// The definition for the repositories that have an Xcode project; none without any.
std::vector<duzudevi::Json> definitions(const QStringList& repositories);
QCoro::Task<PackToolOutcome> run(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                 duzudevi::CancellationToken cancellation);

} // namespace vosk::AppIconTool
