#pragma once

#include "Core/Integrations/AgentTools/IntegrationEntry.h"
#include "Integrations/CatalogTool.h"
#include "Integrations/Integration.h"

#include <QString>

#include <optional>

namespace vosk {

// What the read-only page of one tool shows.
struct IntegrationToolDetailState {
    // The tool's display title.
    QString title;
    // The name the agent calls the tool by: the entry's name for it when the
    // entry offers it to the agent, else the tool's own name.
    QString calledAs;
    // Whether the "Changes" row says "Nothing (says the server)".
    bool showsChangesNothing = false;
    // None when the tool has no description or an empty one ("None").
    std::optional<QString> description;
    // The input schema as pretty-printed JSON.
    QString parameters;

    static IntegrationToolDetailState make(const duzudevi::CatalogTool& tool,
                                           const std::optional<IntegrationTools::Entry>& entry);
};

} // namespace vosk
