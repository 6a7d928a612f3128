/*
 * Fills in only the encoding, leaves the other settings at their defaults, and hands over to the
 * virtual take, keeping just the image bytes.
 */
#include "RADurerirEdad/Screenshots/ScreenshotCommands.h"

namespace radureriredad {

QCoro::Task<QByteArray> ScreenshotCommands::take(ScreenshotFormat format, duzudevi::CancellationToken cancellation)
{
    ScreenshotConfiguration configuration;
    configuration.encoding = ScreenshotEncoding::fromFormat(format);
    const ScreenshotResult result = co_await take(std::move(configuration), std::move(cancellation));
    co_return result.imageData;
}

} // namespace radureriredad
