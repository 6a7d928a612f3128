#pragma once

#include "Core/Browser/WebPageFrame.h"
#include "Core/Browser/WebPageViewport.h"
#include "Core/ToolCalls/ToolCallContext.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace vosk {

// What the app asks of a chat's browser page, read as one value: who drove
// it last, whether it shows anything, where it is and its latest picture.
struct WebPageState {
    // The agent whose tool call last acted on the page; none before any did.
    std::optional<ToolCallContext> lastActor;
    // True while the page shows nothing (no address, or an "about" one).
    bool isBlank = true;
    std::optional<QUrl> url = std::nullopt;
    QString title = QString();
    WebPageViewport viewport = WebPageViewport::desktop;
    // None before the page was first pictured.
    std::optional<WebPageFrame> latestFrame = std::nullopt;

    bool operator==(const WebPageState&) const = default;
};

} // namespace vosk
