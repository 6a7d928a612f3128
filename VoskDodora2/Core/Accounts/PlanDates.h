#pragma once

#include "Core/Accounts/Subscription.h"

#include <QDateTime>
#include <QString>

#include <optional>

// How the plan's dates are read and shown.
namespace vosk::PlanDates {

// The plan's current period end: its text without fractional seconds, read
// as an internet date-time; none when absent or unreadable.
std::optional<QDateTime> periodEnd(const Subscription& subscription);

// "March 5" within the current year, "March 5, 2027" otherwise, in the
// person's language and order, in local time.
QString formattedDate(const QDateTime& date);

} // namespace vosk::PlanDates
