#pragma once

#include "Foundation/CancellationToken.h"
#include "Json/Json.h"
#include "Core/ToolResults/PackToolOutcome.h"
#include "Storage/AgentScope.h"
#include "Tools/AgentTool.h"

#include <QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The image tools of iOS apps: "generate_app_icon" draws the app's icon into
// its asset catalog, "generate_mockup" draws one screen mockup of a roadmap
// ticket into the project's "roadmap-mockups". A refused or failed drawing
// answers the icon failure text and changes nothing.
namespace vosk::AppImageTools {

const QSet<QString>& toolNames();
// The app-icon tool for the repositories that have an Xcode project.
std::vector<duzudevi::Json> generateAppIconTool(const QStringList& repositories);
// The mockup tool, offered with the roadmap of a project with an app.
duzudevi::Json generateMockupTool();
QCoro::Task<PackToolOutcome> run(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                 duzudevi::CancellationToken cancellation);
std::optional<QString> progressText(const duzudevi::AgentTool& call, bool finished);

} // namespace vosk::AppImageTools
