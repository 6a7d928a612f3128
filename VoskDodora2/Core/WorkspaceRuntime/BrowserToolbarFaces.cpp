/*
 * Turns one state of the page into the titles, symbols and enabled flags of the toolbar and its
 * menus. Nothing is remembered between calls, so the faces have to be asked for again when the
 * page changes.
 */
#include "Core/WorkspaceRuntime/BrowserToolbarFaces.h"

namespace vosk::BrowserToolbarFaces {

namespace {

// Each viewport keeps its turn in a flag of its own, so a landscape phone page does not count as
// turned once it is shown as desktop.
bool isTurned(const Page& page)
{
    return page.viewport == WebPageViewport::desktop ? page.isStageTurned : page.isLandscape;
}

std::vector<Face> menuSection(const QString& screenshotTitle, bool isEnabled)
{
    return {{QStringLiteral("Annotate"), QStringLiteral("pencil.and.outline"), isEnabled},
        {screenshotTitle, QStringLiteral("camera.viewfinder"), isEnabled}};
}

} // namespace

Globe globe(const Page& page, bool defersProminence)
{
    // Deferring takes away only the prominence: the accessibility value still says that a page is
    // open.
    return {{QStringLiteral("Browser"), QStringLiteral("globe"), true}, !page.isBlank && !defersProminence,
        page.isBlank ? QString() : QStringLiteral("A page open")};
}

std::optional<EndAction> endAction(const Page& page, bool canEnd)
{
    if (page.isBlank)
        return std::nullopt;
    // The subtitle explains a disabled action, so it is left out when the session can be ended.
    return EndAction{{QStringLiteral("End Browser Session"), QStringLiteral("xmark"), canEnd},
        canEnd ? std::nullopt : std::optional<QString>(QStringLiteral("The agent is using the page"))};
}

Lock lock(const Page& page)
{
    // The agent's hold locks the page until the person unlocks it. A page that is held but
    // unlocked gets the same face as one that is not held.
    if (page.isHeldByAgent && !page.isUnlockedByUser)
        return {{QStringLiteral("Unlock the page"), QStringLiteral("lock.fill"), true}, true};
    return {{QStringLiteral("Lock the page"), QStringLiteral("lock.open.fill"), true}, false};
}

Face reload(const Page& page)
{
    // The same condition as in lock(): reloading is off exactly while that control offers to
    // unlock.
    const bool isLocked = page.isHeldByAgent && !page.isUnlockedByUser;
    return {QStringLiteral("Reload"), QStringLiteral("arrow.clockwise"), !page.isBlank && !isLocked};
}

Face fullScreen(const Page& page)
{
    return {QStringLiteral("Enter full screen"), QStringLiteral("arrow.down.left.and.arrow.up.right"), !page.isBlank};
}

Face hideBrowser()
{
    return {QStringLiteral("Hide Browser"), QStringLiteral("sidebar.right"), true};
}

std::vector<MoreEntry> moreMenu(const Page& page, bool canClose)
{
    const bool isDesktop = page.viewport == WebPageViewport::desktop;
    // The title names what a tap leads to, so a turned page reads "Portrait". A desktop page can
    // be turned even while busy; a phone page cannot.
    const Face orientation{isTurned(page) ? QStringLiteral("Portrait") : QStringLiteral("Landscape"),
        QStringLiteral("rotate.right"), isDesktop || !page.isBusy};
    // Also names the target: the desktop viewport offers "Phone". Switching is refused while busy
    // in both directions.
    const Face viewport{isDesktop ? QStringLiteral("Phone") : QStringLiteral("Desktop"),
        isDesktop ? QStringLiteral("iphone") : QStringLiteral("desktopcomputer"), !page.isBusy};
    const Face close{QStringLiteral("Close Browser"), QStringLiteral("xmark"), canClose};
    return {{MoreItem::orientation, orientation}, {MoreItem::viewport, viewport}, {MoreItem::close, close}};
}

std::vector<Face> pageMenuSection(const Page& page, bool canAttach)
{
    // One flag serves both entries, so a blank page disables "Annotate" as well as the screenshot.
    return menuSection(QStringLiteral("Screenshot Webpage"), canAttach && !page.isBlank);
}

std::vector<Face> simulatorMenuSection(bool canAttach)
{
    return menuSection(QStringLiteral("Screenshot Simulator"), canAttach);
}

} // namespace vosk::BrowserToolbarFaces
