#pragma once

#include "Foundation/CancellationToken.h"
#include "Json/Json.h"
#include "Core/ToolResults/PackToolOutcome.h"
#include "Storage/AgentScope.h"
#include "Tools/AgentTool.h"

#include <QCoroTask>

// "generate_mockup": draws one screen mockup of a roadmap ticket, adding the
// mockup first when the ticket has none of that title, and stores the picture
// under the project's "roadmap-mockups". It reports "mockup_requested", then
// "mockup_generated" or "mockup_failed".
namespace vosk::MockupTool {

inline const QString name = QStringLiteral("generate_mockup");

duzudevi::Json definition();
QCoro::Task<PackToolOutcome> run(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                 duzudevi::CancellationToken cancellation);

} // namespace vosk::MockupTool
