#pragma once

#include "ScreenHarness/WidgetDriving.h"

#include "AppShell/SceneWindow.h"
#include "Core/Repositories/UncommittedChangesState.h"
#include "Screens/Repositories/CommitChangesSheet.h"
#include "Screens/Repositories/DiffListView.h"

#include "RunTask.h"

#include <memory>

namespace vosk::screens {

// The commit sheet of the folder's changes over the launched window, once
// its changes are read and its list is shown; null when the window is not there.
inline CommitChangesSheet* openCommitSheet(const std::shared_ptr<UncommittedChangesState>& changes,
                                           const QString& folder, CommitChangesSheet::Options options = {})
{
    auto* window = waitFor<SceneWindow>();
    if (!window || !activate(window))
        return nullptr;
    testsupport::runTask(changes->load(folder), screenWait);
    CommitChangesSheet* sheet = CommitChangesSheet::present(window, changes, std::move(options));
    waitUntil([&] { return sheet->state()->repositories() && !sheet->state()->isLoading() && sheet->diffList()->isVisible(); });
    return sheet;
}

} // namespace vosk::screens
