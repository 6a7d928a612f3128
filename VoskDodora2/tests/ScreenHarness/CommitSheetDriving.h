#pragma once

#include "ScreenHarness/WidgetDriving.h"

#include "AppShell/SceneWindow.h"
#include "Core/Repositories/UncommittedChangesState.h"
#include "Screens/Repositories/CommitChangesSheet.h"
#include "Screens/Repositories/DiffListModel.h"
#include "Screens/Repositories/DiffListView.h"

#include "RunTask.h"

#include <memory>

namespace vosk::screens {

// The commit sheet of the folder's changes over the launched window, once
// its files are listed and its changes counted; null when the window is not there.
inline CommitChangesSheet* openCommitSheet(const std::shared_ptr<UncommittedChangesState>& changes,
                                           const QString& folder, CommitChangesSheet::Options options = {})
{
    auto* window = waitFor<SceneWindow>();
    if (!window || !activate(window))
        return nullptr;
    testsupport::runTask(changes->load(folder), screenWait);
    CommitChangesSheet* sheet = CommitChangesSheet::present(window, changes, std::move(options));
    waitUntil([&] {
        return sheet->state()->repositories() && !sheet->state()->isLoading() && !changes->isRefreshing()
            && sheet->diffList()->isVisible();
    });
    return sheet;
}

// The list position of the header of the file at the path; -1 when it is not listed.
inline int headerOf(const DiffListModel& model, const QString& path)
{
    for (int position = 0; position < model.rowCount(); ++position) {
        const DiffListModel::Item& item = model.item(position);
        if (item.kind == DiffListModel::Item::Kind::header && model.sectionOf(item).file.path == path)
            return position;
    }
    return -1;
}

// Scrolls the header of the file at the path to the top of the sheet's list
// and waits until the file's lines are read; false when they were not.
inline bool showFile(CommitChangesSheet* sheet, const QString& path)
{
    DiffListView* list = sheet->diffList();
    const DiffListModel& model = *list->diffModel();
    const int header = headerOf(model, path);
    if (header < 0)
        return false;
    list->scrollTo(model.index(header), QAbstractItemView::PositionAtTop);
    return waitUntil([&] {
        const int shown = headerOf(model, path);
        return shown >= 0 && model.sectionOf(model.item(shown)).isRead;
    });
}

} // namespace vosk::screens
