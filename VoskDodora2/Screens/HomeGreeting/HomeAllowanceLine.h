#pragma once

#include "Core/Accounts/SipsBalance.h"

#include <QDateTime>
#include <QLocale>
#include <QRectF>
#include <QString>

#include <chrono>
#include <optional>

namespace vosk {

// The texts and the tap area of the small allowance line beside the home
// bottle's foot.
namespace HomeAllowanceLine {

// At or below this share left, the line counts down to the refill.
inline constexpr int countdownAtPercent = 9;

// "42%".
QString percentText(int percentLeft);
// What follows the percentage: the daily-allowance explanation while the
// note is shown, the countdown to the refill when little is left, else
// nothing. An empty text is a countdown with no refill to count to.
std::optional<QString> explanation(const SipsBalance& balance, bool noteShown, const QDateTime& now,
                                   const QLocale& locale = QLocale());
// The area that takes taps for a line standing in the given frame: 16
// wider and 20 (at least 44) high, shifted 8 to the right.
QRectF tapArea(const QRectF& lineFrame);
// How long until the next minute starts, when the countdown is refreshed.
std::chrono::milliseconds untilNextMinute(const QDateTime& now);

} // namespace HomeAllowanceLine

} // namespace vosk
