#pragma once

#include "ScopedHangGuard.h"

#include <QDateTime>
#include <QStringList>

namespace vosk::testing {

// The stamps a file set aside from now on may carry ("yyyyMMdd-HHmmss", UTC):
// every second up to the hang limit, so a slow machine cannot race the clock.
inline QStringList setAsideStampsFromNow()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QStringList stamps;
    for (int second = 0; second <= testsupport::hangLimitInMilliseconds / 1000; ++second)
        stamps.append(now.addSecs(second).toString(QStringLiteral("yyyyMMdd-HHmmss")));
    return stamps;
}

} // namespace vosk::testing
