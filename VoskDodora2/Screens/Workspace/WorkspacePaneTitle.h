#pragma once

#include "Core/Workspace/WorkspaceState.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace vosk {

// The principal item of the workspace's toolbar: the pane picker of a
// project, or the lone chat's title.
namespace WorkspacePaneTitle {

struct Inputs {
    // None for a chat without a project.
    std::optional<QString> projectName;
    QString loneChatTitle;
    bool isRegularWidth = false;
    WorkspacePane pane = WorkspacePane::chat;
    std::function<void(WorkspacePane pane)> onSelect;
};

QWidget* make(const Inputs& inputs, QWidget* parent = nullptr);

} // namespace WorkspacePaneTitle

} // namespace vosk
