/*
 * Splits a duration into clock fields by integer division.
 */
#include "Screens/Transcript/ElapsedTimeText.h"

#include <cmath>

namespace vosk {

QString elapsedTimeText(double seconds)
{
    // Checked before the cast, which is undefined for NaN and infinity.
    const qint64 s = std::isfinite(seconds) && seconds > 0 ? static_cast<qint64>(std::floor(seconds)) : 0;
    const auto twoDigits = [](qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    if (s < 3600)
        return QStringLiteral("%1:%2").arg(s / 60).arg(twoDigits(s % 60));
    // 3725 gives 1, 62 % 60 = 2 and 5: "1:02:05".
    return QStringLiteral("%1:%2:%3").arg(s / 3600).arg(twoDigits((s / 60) % 60)).arg(twoDigits(s % 60));
}

} // namespace vosk
