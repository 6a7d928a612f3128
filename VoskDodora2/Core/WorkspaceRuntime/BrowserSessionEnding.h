#pragma once

#include "Core/Workspace/WorkspacePane.h"

#include <QSet>
#include <QString>

#include <optional>

// Whether the chat's browser page may be ended, and how: the person's
// closing actions never take a page from an agent that is using it.
namespace vosk::BrowserSessionEnding {

// What the workspace knows of the chat's page.
struct Page {
    bool exists = false;
    bool isBusy = false;
    bool isBlank = true;
    // The thread (a chat or a sub-agent run) that last acted on the page.
    std::optional<QString> lastActorID;
};

struct Running {
    QSet<QString> runIDs;
    QSet<QString> chatIDs;
};

// A busy page, or one that a running chat or run last acted on.
bool isWorthKeeping(const Page& page, const Running& running);

enum class Ending {
    // The page stays.
    none,
    // The layer shrinks away first; the session ends when it is gone.
    animated,
    atOnce,
};

struct Inputs {
    Page page;
    bool isWorthKeeping = false;
    bool isEndingAlready = false;
    bool wantsAnimation = false;
    bool isSideBySide = false;
    WorkspacePane pane = WorkspacePane::chat;
    bool hasProject = false;
    double workspaceWidth = 0;
    bool showsSimulator = false;
};

// Animated only where the layer is seen ending: over the chat pane of a
// narrow workspace of known width with no simulator shown.
Ending ending(const Inputs& inputs);

// Dropping the pull tab ends a page that is there, loaded, not kept and not
// already ending.
bool dropEndsSession(const Page& page, bool isWorthKeeping, bool isEndingAlready);

} // namespace vosk::BrowserSessionEnding
