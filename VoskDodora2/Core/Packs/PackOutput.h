#pragma once

#include "Json/Json.h"
#include "Core/Packs/SharedToolRequest.h"
#include "Core/Skills/Skill.h"
#include "Core/SubAgents/AgentDefinition.h"

#include <QStringList>
#include <vector>

namespace vosk {

// What one pack, or all packs of a chat together, contribute to a request.
struct PackOutput {
    // Tool definitions: "name", "description" and "input_schema" each.
    std::vector<duzudevi::Json> tools;
    // Sections of the system prompt, in order.
    QStringList promptSections;
    std::vector<Skill> skills;
    std::vector<SharedToolRequest> sharedTools;
    std::vector<AgentDefinition> agents;

    // Appends every list of the other output after this one's.
    void append(const PackOutput& other);
};

} // namespace vosk
