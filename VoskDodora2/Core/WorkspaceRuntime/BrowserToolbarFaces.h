#pragma once

#include "Core/Browser/WebPageViewport.h"

#include <QString>

#include <optional>
#include <vector>

// What the browser's toolbar controls show and allow for one state of the
// chat's page: titles, symbols, prominence and which taps act.
namespace vosk::BrowserToolbarFaces {

// The page's published values the controls read.
struct Page {
    bool isBlank = true;
    bool isBusy = false;
    WebPageViewport viewport = WebPageViewport::desktop;
    bool isLandscape = false;
    bool isStageTurned = false;
    bool isHeldByAgent = false;
    bool isUnlockedByUser = false;
};

struct Face {
    QString title;
    QString symbol;
    bool isEnabled = true;

    bool operator==(const Face&) const = default;
};

struct Globe {
    Face face;
    bool isProminent = false;
    QString accessibilityValue;

    bool operator==(const Globe&) const = default;
};

inline const QString globeIdentifier = QStringLiteral("browser-globe");

Globe globe(const Page& page, bool defersProminence);

struct EndAction {
    Face face;
    std::optional<QString> subtitle;

    bool operator==(const EndAction&) const = default;
};

// The globe's hold menu: none for a blank page.
std::optional<EndAction> endAction(const Page& page, bool canEnd);

struct Lock {
    Face face;
    // The value a tap hands the page's unlocked-by-user flag.
    bool unlocks = false;

    bool operator==(const Lock&) const = default;
};

Lock lock(const Page& page);
Face reload(const Page& page);
Face fullScreen(const Page& page);
Face hideBrowser();

enum class MoreItem { orientation, viewport, close };

struct MoreEntry {
    MoreItem item;
    Face face;

    bool operator==(const MoreEntry&) const = default;
};

// The More menu's items in order; the close item stands in a section of its own.
std::vector<MoreEntry> moreMenu(const Page& page, bool canClose);

// The two entries of a screenshot menu section: "Annotate", then the screenshot.
std::vector<Face> pageMenuSection(const Page& page, bool canAttach);
std::vector<Face> simulatorMenuSection(bool canAttach);

} // namespace vosk::BrowserToolbarFaces
