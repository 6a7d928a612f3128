#pragma once

#include <QImage>
#include <QSize>

namespace riduzudidoduravavi {

// Resamples an image with a three-lobed Lanczos filter, widened when
// shrinking so every source pixel counts; works on premultiplied ARGB and
// returns that format. A null image when the target cannot be allocated.
QImage lanczosScaled(const QImage& source, QSize target);

} // namespace riduzudidoduravavi
