#pragma once

#include <QString>

#include <functional>

// What follows a prompt the workspace sent the agent itself (a run request,
// a fix request): a sent prompt brings the chat with the starting turn into
// view on a narrow layout; a refused one goes into the composer instead.
namespace vosk::AfterWorkspaceSend {

struct Steps {
    // Dismisses the browser with the reason "turn_started".
    std::function<void()> hideBrowserForTurn;
    // Puts the text into the composer's draft by the insertion rule.
    std::function<void(const QString& text)> insertIntoComposer;
};

void handle(bool sent, const QString& prompt, bool isWideLayout, const Steps& steps);

} // namespace vosk::AfterWorkspaceSend
