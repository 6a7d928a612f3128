#pragma once

#include "RADurerirEdad/Screenshots/ScreenshotConfiguration.h"
#include "RADurerirEdad/Screenshots/ScreenshotPlan.h"

#include "Foundation/CancellationToken.h"

#include <QCoroTask>

namespace radureriredad {

// Screenshots of a target.
class ScreenshotCommands {
public:
    virtual ~ScreenshotCommands() = default;

    virtual QCoro::Task<ScreenshotResult> take(ScreenshotConfiguration configuration, duzudevi::CancellationToken cancellation) = 0;

    // The whole active display, native size, in the named format; an unknown
    // format fails before anything is captured.
    QCoro::Task<QByteArray> take(ScreenshotFormat format, duzudevi::CancellationToken cancellation);
};

} // namespace radureriredad
