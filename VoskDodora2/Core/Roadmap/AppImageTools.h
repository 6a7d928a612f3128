#pragma once

#include "Foundation/CancellationToken.h"
#include "Json/Json.h"
#include "Core/Packs/PackToolOutcome.h"
#include "Storage/AgentScope.h"
#include "Tools/AgentTool.h"

#include <QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The image tools of iOS apps ("generate_app_icon", "generate_mockup").
// The roadmap's image tools are not part of the application yet: none is
// offered and a call answers "Unknown tool <name>.".
namespace vosk::AppImageTools {

const QSet<QString>& toolNames();
// The app-icon tool for the repositories that have an Xcode project.
std::vector<duzudevi::Json> generateAppIconTool(const QStringList& repositories);
QCoro::Task<PackToolOutcome> run(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                 duzudevi::CancellationToken cancellation);
std::optional<QString> progressText(const duzudevi::AgentTool& call, bool finished);

} // namespace vosk::AppImageTools
