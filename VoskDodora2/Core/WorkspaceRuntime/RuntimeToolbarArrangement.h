#pragma once

#include <vector>

namespace vosk::RuntimeToolbarArrangement {

// The runtime's toolbar controls, and the fixed gap between groups.
enum class Item {
    closeSimulator,
    backFromSimulator,
    simulatorPicker,
    home,
    rotate,
    appearance,
    simulatorMore,
    enterFullScreen,
    closeBrowser,
    backFromBrowser,
    browserLock,
    browserReload,
    browserMore,
    publish,
    manage,
    browserFullScreen,
    addressBar,
    hideBrowser,
    fixedSpacer,
};

// Where a control stands in the bar.
enum class Placement { leading, principal, trailing };

struct Entry {
    Placement placement;
    Item item;

    bool operator==(const Entry&) const = default;
};

struct Inputs {
    // Built for the runtime's side column, not for the runtime over the chat.
    bool inColumn = false;
    bool showSimulator = false;
    bool isSimulatorAnnotationMode = false;
    // The chat has a simulator session attached.
    bool hasSimulatorSession = false;
    // The chat has a page among the browser sessions.
    bool hasBrowserPage = false;
    bool isBrowserAnnotationMode = false;
    // A running chat or run last acted on the page, or it is busy.
    bool isPageWorthKeeping = false;
    // The page's site can be published, and whether it is live already.
    bool canPublish = false;
    bool isSiteLive = false;

    bool operator==(const Inputs&) const = default;
};

// The bar's controls in order: the simulator's while it shows, else the
// page's while the chat has one, else none; none while annotating either.
std::vector<Entry> arrange(const Inputs& inputs);

} // namespace vosk::RuntimeToolbarArrangement
