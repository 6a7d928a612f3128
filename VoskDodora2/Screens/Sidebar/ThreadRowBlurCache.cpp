#include "Screens/Sidebar/ThreadRowBlurCache.h"

#include "Views/Animation/Motion.h"

#include <algorithm>
#include <cmath>

namespace vosk {

QImage ThreadRowBlurCache::blurred(const QString& rowKey, const QImage& rowImage, double radius)
{
    const int pixels = std::isfinite(radius) ? static_cast<int>(std::lround(std::max(0.0, radius))) : 0;
    if (pixels < 1 || rowImage.isNull()) {
        // A sharp row keeps no picture: the zone holds only a few rows at once.
        m_entries.remove(rowKey);
        return {};
    }
    Entry& entry = m_entries[rowKey];
    if (entry.blurred.isNull() || entry.imageKey != rowImage.cacheKey() || entry.radius != pixels) {
        entry.imageKey = rowImage.cacheKey();
        entry.radius = pixels;
        entry.blurred = Motion::boxBlurred(rowImage, pixels);
        ++m_blurCount;
    }
    return entry.blurred;
}

} // namespace vosk
