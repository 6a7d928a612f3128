#pragma once

#include "Foundation/CancellationToken.h"
#include "Json/Json.h"
#include "Core/ToolResults/PackToolOutcome.h"
#include "Storage/AgentScope.h"
#include "Tools/AgentTool.h"

#include <QCoroTask>
#include <QStringList>

namespace vosk::WebsiteIcon {

inline const QString toolName = QStringLiteral("generate_website_icon");

// The definition for the web repositories that have an entry page.
duzudevi::Json definition(const QStringList& repositories);

// Draws the site's icon with the image service and installs it into the
// repository the call names; refusals and failures are failed outcomes.
QCoro::Task<PackToolOutcome> run(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                 duzudevi::CancellationToken cancellation = {});

} // namespace vosk::WebsiteIcon
