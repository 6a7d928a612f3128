#pragma once

#include "Core/Workspace/WorkspaceBar.h"
#include "Core/Workspace/WorkspaceBarSnapshot.h"

#include <QList>

// Which of the workspace's bars stand above its composer, as pure functions
// of one snapshot.
namespace vosk::WorkspaceBarConditions {

// Side by side, or neither the simulator nor the browser overlay covers the
// chat: a runtime layer over a compact chat leaves no room for any bar.
bool hasRoom(bool isSideBySide, bool showSimulator, bool isBrowserOverlayPresented);
bool hasRoom(const WorkspaceBarSnapshot& snapshot);

// The bars that wait on a person's decision stay while the keyboard is up.
bool ignoresKeyboard(WorkspaceBar bar);

// What the stores say about the bar, room and keyboard aside. The
// model-limit slot is always there: it decides itself.
bool holds(WorkspaceBar bar, const WorkspaceBarSnapshot& snapshot);

// The bar's slot is shown: it holds, there is room, and the keyboard is
// down unless the bar ignores it.
bool isShown(WorkspaceBar bar, const WorkspaceBarSnapshot& snapshot);

// The model-limit slot collapses without room or under the keyboard.
bool isModelLimitSwitchHidden(const WorkspaceBarSnapshot& snapshot);

// The bars that show, top to bottom.
QList<WorkspaceBar> shownBars(const WorkspaceBarSnapshot& snapshot);

// Whether bars stand above the composer, so that its height leaves them
// room: any bar of the stack that shows, or one that the keyboard only
// hides for the moment.
bool hasComposerAccessories(const WorkspaceBarSnapshot& snapshot);

} // namespace vosk::WorkspaceBarConditions
