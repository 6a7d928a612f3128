#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace duzudevi {
class ChatModel;
class ProjectModel;
} // namespace duzudevi

namespace vosk {

// What the workspace of one chat is built from, in the order its builder
// hands them over.
struct WorkspaceInputs {
    // None when the chat has no project, or its project is gone.
    std::shared_ptr<duzudevi::ProjectModel> project;
    // The chat shown; never null.
    std::shared_ptr<duzudevi::ChatModel> chat;
    // The title shown when there is no project.
    QString loneChatTitle;
    bool animatesNavigationTitle = false;
    // An empty chat's composer takes the keyboard focus.
    bool autoFocusForEmptyChat = true;
    std::function<void()> onClose;
    // The main content brings its own navigation bar.
    bool wrapsInNavigationStack = false;
    // Pushed on the sidebar's thread list rather than shown in an opened
    // project.
    bool isPushedOnList = false;
    bool opensFiles = false;
    std::function<void()> onCloseNewChat;
    std::function<void()> onPromptSent;
};

} // namespace vosk
