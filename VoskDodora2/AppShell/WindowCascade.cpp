#include "AppShell/WindowCascade.h"

#include <algorithm>
#include <cstdlib>

namespace vosk::WindowCascade {

namespace {

bool isCovered(const QPoint& candidate, const QList<QPoint>& openCentres)
{
    return std::any_of(openCentres.cbegin(), openCentres.cend(), [&candidate](const QPoint& open) {
        return std::abs(open.x() - candidate.x()) < step && std::abs(open.y() - candidate.y()) < step;
    });
}

} // namespace

QPoint centre(const QPoint& preferred, const QList<QPoint>& openCentres, const QRect& screen)
{
    const QPoint limit = screen.center() + QPoint(screen.width() / 4, screen.height() / 4);
    QPoint candidate = preferred;
    int restarts = 0;
    // At most one candidate more than there are open windows: the search
    // ends, and the last candidate stands when every one was covered.
    for (qsizetype tried = 0; tried < openCentres.size() && isCovered(candidate, openCentres); ++tried) {
        candidate += QPoint(step, step);
        if (candidate.x() > limit.x() || candidate.y() > limit.y())
            candidate = preferred + QPoint(++restarts * step, 0);
    }
    return candidate;
}

} // namespace vosk::WindowCascade
