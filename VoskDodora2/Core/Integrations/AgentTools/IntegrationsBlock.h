#pragma once

#include "WireFormats/ToolLoading.h"
#include "Core/Integrations/AgentTools/IntegrationEntry.h"

#include <QString>

#include <vector>

namespace vosk::IntegrationTools {

// The INTEGRATIONS section of the agent's instructions: the shipped (or
// hosted) block text, then one head line, a tools line and the server's
// instructions per entry.

// Longer server instructions are cut to this many characters and "…".
inline constexpr qsizetype serverInstructionsLimit = 2048;

// The lines of the entries, joined with "\n", in the entries' order.
QString entryLines(const std::vector<Entry>& entries);

// Empty when the block text is blank; else the text, a blank line and the
// entries' lines.
QString integrationsBlock(const QString& blockText, const std::vector<Entry>& entries);

// The block over the current prompt text for the loading mode.
QString integrationsBlock(const std::vector<Entry>& entries, duzudevi::ToolLoading loading);

} // namespace vosk::IntegrationTools
