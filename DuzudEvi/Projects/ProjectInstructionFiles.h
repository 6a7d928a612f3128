#pragma once

#include "Storage/AgentScope.h"

#include <QString>

namespace duzudevi {

// The project's own instructions for coding agents ("AGENTS.md" and
// "CLAUDE.md") as one block for a request's project context. They are looked
// up in the chat's root and, when the root lies inside a larger repository, in
// every folder from that repository's top down to the root, outermost first.
class ProjectInstructionFiles {
public:
    ProjectInstructionFiles() = delete;

    // Empty unless the chat reaches every path, has a root and some file is found.
    static QString block(const AgentScope& scope);
};

} // namespace duzudevi
