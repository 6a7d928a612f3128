#pragma once

#include "Views/Controls/HomeTab.h"

#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace vosk {

// A chat pushed onto the threads column. Two routes to one chat that differ
// in whether the chat opens with its files are different routes.
struct ThreadsRoute {
    QString id;
    bool opensFiles = false;

    friend bool operator==(const ThreadsRoute&, const ThreadsRoute&) = default;
};

using ThreadsPath = std::vector<ThreadsRoute>;

// The chat of the last route; none for an empty path.
std::optional<QString> lastChatID(const ThreadsPath& path);

// A page pushed in the integrations tab: one connected server by its
// integration id, or the GitHub page.
struct IntegrationsServerRoute {
    QString integrationID;

    friend bool operator==(const IntegrationsServerRoute&, const IntegrationsServerRoute&) = default;
};
struct IntegrationsGitHubRoute {
    friend bool operator==(const IntegrationsGitHubRoute&, const IntegrationsGitHubRoute&) = default;
};
using IntegrationsRoute = std::variant<IntegrationsServerRoute, IntegrationsGitHubRoute>;

// A project, or a new chat in a narrow window, opened over the home screen
// with its own stack of chats. Every value is the same presentation: one
// replacing another while it shows updates it, and only clearing the value
// closes it; another `key` makes a fresh screen inside.
struct OpenedProject {
    // A chat pushed inside the opened project, by id.
    struct Route {
        QString chatID;

        friend bool operator==(const Route&, const Route&) = default;
    };

    std::vector<Route> path;
    QString zoomSourceID;
    QString key;
    HomeTab openedFrom = HomeTab::threads;

    static inline const QString identity = QStringLiteral("opened-project");

    friend bool operator==(const OpenedProject&, const OpenedProject&) = default;
};

} // namespace vosk
