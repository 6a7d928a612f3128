/*
 * Builds the linked column's view, handing over the host's actions but withholding the file one
 * where the rules do not offer it.
 */
#include "Screens/Workspace/WorkspaceLinkedColumn.h"

#include "Core/Workspace/WorkspaceLinkedColumnRules.h"

namespace vosk::WorkspaceLinkedColumn {

ChatLinkedColumnView* make(ChatLinkedColumn column, bool hasProject, const duzudevi::AgentScope& scope, Actions actions,
                           ArtifactsView::Services services, QWidget* parent)
{
    ChatLinkedColumnView::OpenInFiles openInFiles;
    // An empty function stands for no offer. The rule has to read the column here, before it is
    // moved into the view below.
    if (WorkspaceLinkedColumnRules::offersOpenInFiles(column, hasProject, scope))
        openInFiles = std::move(actions.openInFiles);
    return new ChatLinkedColumnView(std::move(column), std::move(openInFiles), std::move(actions.openChat),
                                    std::move(actions.close), std::move(services), parent);
}

} // namespace vosk::WorkspaceLinkedColumn
