#pragma once

#include "Core/ChatFileLinks/ChatLinkedColumn.h"

#include <QString>

#include <optional>

// How the project workspace was laid out for each chat, so that coming back
// to a chat shows its screen as it was left. For the running app only:
// nothing is written to disk and every launch starts with no entries. The
// workspace stores a chat's layout when its screen for the chat goes away;
// deleting a chat removes its entry. Main thread only.
namespace vosk::ThreadScreens {

struct Screen {
    // The side pane is one choice: at most one of these two is true, and
    // both false is the plain chat.
    bool showsFiles = false;
    bool showsArtifacts = false;
    bool showsBrowser = false;
    bool showsChanges = false;
    bool showsRoadmap = false;
    std::optional<ChatLinkedColumn> linkedColumn = std::nullopt;
    // The runtime column's width in points, when one was set for the chat.
    std::optional<double> columnWidth = std::nullopt;

    bool operator==(const Screen&) const = default;
};

// A copy of the chat's stored layout; none when nothing was stored.
std::optional<Screen> screen(const QString& chatID);
// Replaces whatever was stored for the chat.
void store(const QString& chatID, const Screen& screen);
void remove(const QString& chatID);

} // namespace vosk::ThreadScreens
