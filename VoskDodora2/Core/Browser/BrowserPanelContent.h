#pragma once

#include <QUuid>

#include <optional>

namespace vosk {

// What the browser panel shows in the page's frame.
enum class BrowserPanelContent {
    // The session is blank: the start page's tiles.
    startPage,
    // This panel's host holds the web view: nothing over it.
    livePage,
    // Another window shows the page: its picture and a card that brings it here.
    handOffCard,
    // No host shows the page: its latest picture, or a spinner before it has one.
    stillPicture,
};

// What of a session decides the panel's content.
struct BrowserPanelShowing {
    bool isBlank = true;
    bool isShownToUser = false;
    std::optional<QUuid> shownHostToken;

    bool operator==(const BrowserPanelShowing&) const = default;
};

// The content of the panel whose host token is given. Pure.
BrowserPanelContent browserPanelContent(const BrowserPanelShowing& showing, const QUuid& hostToken);

} // namespace vosk
