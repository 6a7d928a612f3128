/*
 * Turns a snapshot of the page and the bar's editing state into what the bar draws, with no state
 * kept between calls.
 */
#include "Core/Browser/BrowserAddressBarRules.h"

#include "Core/Browser/BrowserAddressText.h"

#include <algorithm>
#include <cmath>

namespace vosk::BrowserAddressBarRules {

namespace {

constexpr double leastLoadingFraction = 0.08;

} // namespace

bool isLocked(const Page& page)
{
    return page.isHeldByAgent && !page.isUnlockedByUser;
}

bool showsBack(const Page& page)
{
    return page.canGoBack || !page.isBlank;
}

bool showsLabel(const Page& page, bool isEditing)
{
    return !isEditing && !BrowserAddressText::displayText(page.url).isEmpty();
}

bool showsClear(bool isEditing, bool textIsEmpty)
{
    return isEditing && !textIsEmpty;
}

double fillFraction(double progress, bool isLoading)
{
    if (!isLoading || progress > 1)
        return 1;
    // NaN fails the comparison above, and std::max would hand it back as its first argument, so it
    // is caught here. A progress of 0.02 while loading gives 0.08.
    if (std::isnan(progress))
        return leastLoadingFraction;
    return std::max(progress, leastLoadingFraction);
}

} // namespace vosk::BrowserAddressBarRules
