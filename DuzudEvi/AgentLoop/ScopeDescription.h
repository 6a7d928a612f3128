#pragma once

#include "Projects/ProjectContextManager.h"
#include "Storage/AgentScope.h"

#include <QString>

namespace duzudevi::ScopeDescription {

// What the model is told about the folders a chat reaches and how its tools
// address them: the project folder (the root), the folders of other
// projects it uses, its scratchpad and the git repositories among them.
// Reads the folders' git layout from the disk; possibly empty.
QString description(const AgentScope& scope);

// The project context of a turn: the description, then (with a root) the
// project's instructions, its file tree and its anchor files; texts that
// are blank are left out, the rest joined with a line feed.
QString projectContextText(const AgentScope& scope, const ProjectContextManager& projectContext);

// The pieces of the description.
QString rootDescription(const AgentScope& scope);
QString everywhereRootSentence(const AgentScope& scope);
QString repositoriesSentence(const QString& root);
QString usedFolderLabel(const QString& folder, bool reachesEverywhere);
QString scratchpadSentence(const AgentScope& scope);

} // namespace duzudevi::ScopeDescription
