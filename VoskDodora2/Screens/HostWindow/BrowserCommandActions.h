#pragma once

#include <functional>

namespace vosk {

class WebPageSession;

// What the browser page on screen offers the menu bar.
struct BrowserCommandActions {
    // What the menus need to know of the page.
    struct PageState {
        bool isHeldByAgent = false;
        bool isUnlockedByUser = false;
        bool canGoBack = false;
        bool canGoForward = false;
        // No address, or an "about:" one.
        bool isBlank = true;
    };

    // The page the value was made from, by identity only.
    const void* page = nullptr;
    bool canGoBack = false;
    bool canGoForward = false;
    bool canReload = false;
    std::function<void()> goBack;
    std::function<void()> goForward;
    std::function<void()> reload;

    // The person may act on a page the agent does not hold, or one they
    // unlocked. A loaded page can always go back, to the blank start page.
    static BrowserCommandActions fromPage(const void* page, const PageState& state, std::function<void()> goBack,
                                          std::function<void()> goForward, std::function<void()> reload);
    // The commands of a browser page: its history moves and reload, which
    // the page itself refuses while it is locked for the person.
    static BrowserCommandActions forSession(WebPageSession& session);

    // The actions are not compared.
    bool operator==(const BrowserCommandActions& other) const
    {
        return page == other.page && canGoBack == other.canGoBack && canGoForward == other.canGoForward
            && canReload == other.canReload;
    }
};

} // namespace vosk
