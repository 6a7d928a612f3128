#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace vosk {

// What a window's home screen offers the menu bar.
struct HomeCommandActions {
    std::optional<QString> sceneID;
    std::function<void()> newChat;
    // Adds a project from a folder; none when the screen cannot.
    std::function<void()> openFolder;
    // Hides or shows the sidebar of threads; none when there is no sidebar.
    std::function<void()> toggleThreads;
    bool isThreadsHidden = false;

    // The actions count only by whether they are there; newChat not at all.
    bool operator==(const HomeCommandActions& other) const
    {
        return sceneID == other.sceneID && isThreadsHidden == other.isThreadsHidden
            && bool(openFolder) == bool(other.openFolder) && bool(toggleThreads) == bool(other.toggleThreads);
    }
};

} // namespace vosk
