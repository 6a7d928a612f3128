#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

// The texts and figures of the usage meter and its popover, apart from the
// widgets that show them.
namespace vosk::UsageTexts {

// A share as the person reads it: × 100, rounded half away from zero.
int wholePercent(double share);
// A share shown in red: above 0.9, exactly 0.9 not.
bool isAlarming(double share);
// A plan window's used share from its percentage: 0 when negative or not a
// number, at most 1.
double windowUsedShare(double usedPercent);

// A token count, short: "950", "217.6k", "1.05M". Rounded before the unit
// is chosen, so 999,950 reads "1M", never "1,000k".
QString tokenCountText(qint64 tokens, const QLocale& locale = QLocale());

// "5-hour limit", "Weekly limit", or the window's label and " limit".
QString windowTitle(qint64 limitWindowSeconds);

// When a plan window resets (seconds since 1970): "Resets Mon 9:00 AM" a
// day or more away, "Resets in 1 hr 1 min" or "Resets in 59 min" sooner,
// "Resets in 0 min" once past. None for a time that is not a finite number
// or lies more than ten years ahead: such an answer is no reset time.
std::optional<QString> windowResetText(double resetAtUnixSeconds, const QDateTime& now,
                                       const QLocale& locale = QLocale());

} // namespace vosk::UsageTexts
