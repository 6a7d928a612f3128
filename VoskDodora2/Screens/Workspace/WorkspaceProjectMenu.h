#pragma once

#include "Core/Workspace/IntegrationPromptCandidates.h"
#include "Screens/ChatView/ComposerLeadingControl.h"

#include <functional>
#include <vector>

class QMenu;

// The workspace's part of the composer's attachment menu: the "Prompts"
// section, one submenu per connected integration with the prompts of its
// catalog.
namespace vosk::WorkspaceProjectMenu {

// The candidates as they stand when the menu is built.
using Candidates = std::function<std::vector<PromptingIntegration>()>;
using Choose = std::function<void(const IntegrationPromptChoice& choice)>;

inline const QString promptsTitle = QStringLiteral("Prompts");
inline const QString promptsSymbol = QStringLiteral("text.bubble");

// The section, built anew each time the menu is; none at all without a
// source of candidates.
ComposerLeadingControl::MenuContent content(Candidates candidates, Choose choose);

// Adds the section; nothing without candidates.
void addPromptsSection(QMenu& menu, const std::vector<PromptingIntegration>& candidates, const Choose& choose);

} // namespace vosk::WorkspaceProjectMenu
