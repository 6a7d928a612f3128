#pragma once

#include "Integrations/Integration.h"
#include "MCP/MCPAppsPage.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace vosk {

class IntegrationServices;

// The tool views' pages, kept for the rest of the run once read: a later view
// of the same integration and address, in any chat, shows the kept page
// without asking the server. A page that could not be read is not kept.
// GUI thread.
namespace ToolViewPages {

// The kept page, or the server's: none when its answer holds no page; throws
// when the catalog or the resource cannot be read.
QCoro::Task<std::optional<duzudevi::MCPApps::Page>> load(IntegrationServices* services,
                                                         duzudevi::Integration integration, QString resourceURI);

// Forgets the kept pages; for tests.
void resetForTesting();

} // namespace ToolViewPages

} // namespace vosk
