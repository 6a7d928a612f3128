#pragma once

#include <QString>

#include <chrono>
#include <exception>

// Property values that several analytics events share.
namespace vosk::AnalyticsProperties {

// Whole milliseconds from the start to now, the fraction cut off.
qint64 latencyMilliseconds(std::chrono::steady_clock::time_point startedAt);

// The error's description cut to its first 200 characters.
QString errorText(const std::exception& error);

} // namespace vosk::AnalyticsProperties
