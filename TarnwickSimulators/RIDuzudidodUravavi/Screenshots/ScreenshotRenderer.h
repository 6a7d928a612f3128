#pragma once

#include "RADurerirEdad/Screenshots/ScreenshotConfiguration.h"
#include "RADurerirEdad/Screenshots/ScreenshotPlan.h"

#include <QImage>

namespace riduzudidoduravavi::ScreenshotRenderer {

// The largest image a capture's bytes may decode into.
constexpr int decodingAllocationLimitMegabytes = 256;

// Crops and scales by the plan; an image already of the output size is returned as it is.
QImage transform(const QImage& image, const radureriredad::ScreenshotPlan& plan);
QByteArray encode(const QImage& image, const radureriredad::ScreenshotEncoding& encoding);
radureriredad::ScreenshotResult render(const QImage& image, const radureriredad::ScreenshotPlan& plan,
                                       const radureriredad::ScreenshotEncoding& encoding, std::optional<double> screenScale);
radureriredad::ScreenshotResult renderTransformed(const QImage& transformed, QSize sourceSize,
                                                  const radureriredad::ScreenshotEncoding& encoding,
                                                  std::optional<double> screenScale);
// A capture's encoded bytes; an unchanged PNG request hands the bytes back untouched.
radureriredad::ScreenshotResult renderEncoded(const QByteArray& encoded, const radureriredad::ScreenshotConfiguration& configuration,
                                              std::optional<double> screenScale);

} // namespace riduzudidoduravavi::ScreenshotRenderer
