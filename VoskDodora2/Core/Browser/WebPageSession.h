#pragma once

#include "Core/ChatLookup/ToolCallContext.h"
#include "Foundation/Date.h"

#include <QImage>
#include <QString>
#include <QUrl>

#include <optional>

namespace vosk {

// What the app asks of a chat's browser page: who drove it last, whether it
// shows anything, where it is and its latest picture. The in-app browser
// keeps it current.
struct WebPageSession {
    enum class Viewport { phone, desktop };

    // A picture of the page as the browser last showed it.
    struct Frame {
        QImage image;
        QString note;
        duzudevi::Date date;

        bool operator==(const Frame&) const = default;
    };

    // The agent whose tool call last acted on the page; none before any did.
    std::optional<ToolCallContext> lastActor;
    // True while the page shows nothing (no address, or an "about" one).
    bool isBlank = true;
    std::optional<QUrl> url = std::nullopt;
    QString title = QString();
    Viewport viewport = Viewport::desktop;
    // None before the page was first pictured.
    std::optional<Frame> latestFrame = std::nullopt;

    bool operator==(const WebPageSession&) const = default;
};

} // namespace vosk
