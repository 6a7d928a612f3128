/*
 * Picks the toolbar's title widget by whether a project name is set; the optional is dereferenced
 * only after the empty case has returned.
 */
#include "Screens/Workspace/WorkspacePaneTitle.h"

#include "Screens/Workspace/WorkspaceLoneChatTitle.h"
#include "Screens/Workspace/WorkspacePanePicker.h"

namespace vosk::WorkspacePaneTitle {

QWidget* make(const Inputs& inputs, QWidget* parent)
{
    if (!inputs.projectName)
        return new WorkspaceLoneChatTitle(inputs.loneChatTitle, parent);
    return new WorkspacePanePicker(*inputs.projectName, inputs.isRegularWidth, inputs.pane, inputs.onSelect, parent);
}

} // namespace vosk::WorkspacePaneTitle
