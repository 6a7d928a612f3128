#pragma once

#include <QUrl>

#include <optional>

// What the browser's address bar shows for a page: pure rules over what it
// reads of the page and its own editing state.
namespace vosk::BrowserAddressBarRules {

// The page as the bar reads it.
struct Page {
    std::optional<QUrl> url;
    bool canGoBack = false;
    bool canGoForward = false;
    bool isLoadingPage = false;
    double loadProgress = 0;
    bool isHeldByAgent = false;
    bool isUnlockedByUser = false;
    // No address, or an "about" one.
    bool isBlank = true;

    bool operator==(const Page&) const = default;
};

// The agent holds the page and the person has not taken it back: the bar
// only shows.
bool isLocked(const Page& page);
// Back leads to the blank start page from a page without history.
bool showsBack(const Page& page);
// The short address is drawn over the field while the person is not editing.
bool showsLabel(const Page& page, bool isEditing);
bool showsClear(bool isEditing, bool textIsEmpty);

// How much of the bar's width the load-progress fill covers: the progress,
// at least a sliver while loading, and all of it once the load is over (as
// the fill fades out).
double fillFraction(double progress, bool isLoading);

} // namespace vosk::BrowserAddressBarRules
