/*
 * Works out the greeting's room and the bottle's place from the window size, as a pure function
 * that can be called before and after the bottle slot is known.
 */
#include "Screens/Welcome/WelcomeLayout.h"

#include "Screens/HomeGreeting/HomeGreetingLayout.h"

#include <algorithm>

namespace vosk::WelcomeLayout {

Metrics metrics(QSizeF size, QMarginsF safeArea, std::optional<QRectF> bottleSlot)
{
    Metrics metrics;
    metrics.fullWidth = size.width() + safeArea.left() + safeArea.right();
    metrics.fullHeight = size.height() + safeArea.top() + safeArea.bottom();
    metrics.topPadding = safeArea.top() + topPaddingBelowInset;
    // A height of 800 without insets gives 0.4 × 800 - 28 = 292. In a very low window the
    // difference would be negative, hence the floor.
    metrics.greetingSpace = std::max(greetingShareOfHeight * metrics.fullHeight - metrics.topPadding, 0.0);
    if (bottleSlot) {
        metrics.bottleHeight = bottleSlot->height();
        // Measured from centre to centre, so a slot in the middle of the window gives (0, 0).
        metrics.bottleOffset = bottleSlot->center() - QPointF(metrics.fullWidth / 2, metrics.fullHeight / 2);
    } else {
        metrics.bottleHeight = HomeGreetingLayout::bottleHeight(metrics.greetingSpace);
    }
    return metrics;
}

} // namespace vosk::WelcomeLayout
